// The listing's record filter: which countings the listing (and, while the filter is on, every
// reader of the counting table) shows. The choice is what the filter window holds; the rules are
// applied in this order, the first that rejects decides:
//
//   1. "Správné" rejects a wrong counting (SIFRA false), "Chybné" a correct one.
//   2. A ticked to-date rejects DAT_WORKER >= the to-value (date and time).
//   3. A ticked from-date rejects DAT_WORKER <= the from-value (date and time).
//   4. Ticked "Pracovníci:" rejects PORIDIL missing from the worker list or unticked there.
//   5. Ticked "Zdroj mincí:" rejects ZDROJ missing from the source list or unticked there.
//
// DAT_WORKER is a plain date (midnight) while the pickers hold a time of day, so with a time after
// midnight the from-day itself is rejected and the to-day accepted. An empty DAT_WORKER stands
// before every date. List look-ups ignore letter case.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace zoren::records {

// `RadioGroup1`: its item index.
enum class Correctness { All = 0, Correct = 1, Wrong = 2 };

// One line of a check list.
struct CheckedEntry {
  QString name;
  bool ticked = true;
  friend bool operator==(const CheckedEntry&, const CheckedEntry&) = default;
};

struct RecordFilterChoice {
  Correctness correctness = Correctness::Correct;
  bool fromTicked = false;  // `oddata`
  QDateTime from;
  bool toTicked = false;  // `dodata`
  QDateTime to;
  bool workersTicked = false;  // `CheckBox2` over `CheckListBox1`
  std::vector<CheckedEntry> workers;
  bool sourcesTicked = false;  // `CheckBox3` over `CheckListBox2`
  std::vector<CheckedEntry> sources;
  friend bool operator==(const RecordFilterChoice&, const RecordFilterChoice&) = default;
};

// What the filter reads of one counting record.
struct FilteredRecord {
  bool sifra = false;
  QDate collected;  // DAT_WORKER; invalid when empty
  QString poridil;
  QString zdroj;
};

bool acceptsRecord(const RecordFilterChoice& choice, const FilteredRecord& record);

}  // namespace zoren::records
