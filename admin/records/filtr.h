// The filter window "Filtr" (`TFiltr`) as logic: the choice of the listing's record filter.
//
// The lists are filled once, when the window is made at program start: "Administrátor" followed by
// every worker's JMENO in name order, and every source's TYP in type order, all ticked; workers and
// sources added later appear after the next start. Both date pickers start at the moment the
// window was made and are unticked every time the window opens. "Storno" gives back the choice the
// window opened with, so the filter in force never changes behind the operator's back.
#pragma once

#include "platform/observable.h"
#include "records/record_filter.h"

#include <QDateTime>

namespace zoren::platform {
class Scheduler;
}
namespace zoren::storage {
class TDataSet;
}

namespace zoren::records {

inline const QString kAdministratorEntry = QStringLiteral("Administrátor");

class Filtr : public platform::Observable {
 public:
  // `workers` and `sources` are the open tables in name and type order; `created` the moment.
  Filtr(storage::TDataSet& workers, storage::TDataSet& sources, const QDateTime& created,
        platform::Scheduler& scheduler);

  // Shows the window (dates unticked) and returns when it closes: true for OK.
  bool showModal();
  [[nodiscard]] bool visible() const { return visible_; }
  // OK.
  void BitBtn1Click();
  // "Storno".
  void BitBtn2Click();

  void setRadioGroup1(Correctness correctness);
  void setOddataChecked(bool ticked);
  void setOddata(const QDateTime& value);
  void setDodataChecked(bool ticked);
  void setDodata(const QDateTime& value);
  void setCheckBox2(bool ticked);
  void setWorkerTicked(int index, bool ticked);
  void workersAll() { tickAll(choice_.workers, true); }    // "vše"
  void workersNone() { tickAll(choice_.workers, false); }  // "žádný"
  void setCheckBox3(bool ticked);
  void setSourceTicked(int index, bool ticked);
  void sourcesAll() { tickAll(choice_.sources, true); }
  void sourcesNone() { tickAll(choice_.sources, false); }

  [[nodiscard]] const RecordFilterChoice& choice() const { return choice_; }

 private:
  void tickAll(std::vector<CheckedEntry>& list, bool ticked);
  void close(bool accepted);

  platform::Scheduler& scheduler_;
  RecordFilterChoice choice_;
  RecordFilterChoice opened_;
  bool visible_ = false;
  bool accepted_ = false;
};

}  // namespace zoren::records
