// Saving the current counting (`saveCounting`): one new record of the counting table with the
// source, the worker, the dates, the sum on the screen, the pieces, counts, capacities and coin
// values per channel, the banknotes, the inventory and the note (or, in correction mode, the
// remark about the blocked track), marked correct or wrong. Then the inputs are cleared for the
// next source, the correction state ends, and the counters are checked and the sum reset
// (counting/reset_menu.h).
//
// A save is all or nothing: every value is composed and checked before the table is touched, and
// a table that cannot take the record (a full disk, a read-only table, any storage error) leaves
// no new row behind: the engine writes a record all or nothing, in the table and its index files. The operator gets a
// clear message and the counting stays on the screen, unsaved, to be saved again once the cause is gone.
#pragma once

#include "counting/current_counting.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace zoren::storage {
class TTableDataset;
}  // namespace zoren::storage
namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::settings {
class SettingsRecord;
}

namespace zoren::counting {

class Form1;
struct CountingInputs;

// The remark field holds this many characters; a longer remark is cut.
inline constexpr qsizetype kRemarkLength = 100;

// An input of the counting that cannot be saved as it stands; the message says which, in Czech.
class CountingInputError : public std::runtime_error {
 public:
  explicit CountingInputError(const QString& message) : std::runtime_error(message.toStdString()) {}
  [[nodiscard]] QString message() const { return QString::fromStdString(what()); }
};

// Everything one saved counting stores, composed before the table is touched.
struct CountingRecord {
  bool correct = false;             // SIFRA
  QDate savedOn;                    // DAT_PC
  QDate collectedOn;                // DAT_WORKER; an invalid date is stored empty
  QString worker;                   // PORIDIL
  QString source;                   // ZDROJ
  qint32 sum = 0;                   // ZORENSUMA
  qint32 banknotes = 0;             // BANKOVKY
  QString remark;                   // POZNAMKA, at most kRemarkLength characters
  double inventory = 0;             // INVENTURA
  PerChannel<qint32> pieces{};      // P1 … P6
  PerChannel<qint32> counts{};      // CIDLOU … CIDLOZ
  PerChannel<qint32> capacities{};  // UDAVKA … ZDAVKA
  PerChannel<qint32> coinValues{};  // H1 … H6
};

// The note, and in correction mode after it " Blokace třídící dráhy.", " Dráha:" + coin value for
// each corrected channel U … Z, "\r" and the note once more; cut to kRemarkLength characters.
QString countingRemark(const QString& note, const CurrentCounting& counting);

// The record of the current counting; `sum` is the counting's shown sum. Throws
// CountingInputError for banknotes or an inventory that are not numbers (empty counts as 0), and
// IntegerOverflow when the pieces of a channel, or the figures every reader of the table computes
// from the record (pieces × coin values, see records/counting_calc.h), leave the 32-bit range.
CountingRecord composeCountingRecord(bool correct, const CurrentCounting& counting, const CountingInputs& inputs,
                                     qint32 sum, const QString& worker, const QDate& today);

// Appends `record` to the open counting table and posts it. Throws the storage error when the
// table cannot take it; the dataset is then back in browse mode and the files as they were.
void appendCountingRecord(storage::TTableDataset& table, const CountingRecord& record);

class CountingSaver {
 public:
  // `delnik` gives the caption of the worker label (the logged-in worker or "Administrátor").
  // Every reference must outlive the saver.
  CountingSaver(Form1& counting, storage::TTableDataset& countingTable, settings::SettingsRecord& settings,
                platform::Scheduler& scheduler, platform::Dialogs& dialogs, std::function<QString()> delnik);

  // Saves the current counting as correct or wrong. With no source selected nothing happens; a
  // counting saved already, with no coin since, is not stored a second time (the operator is
  // told). Returns whether a record was saved; when not, the counting and the inputs are as before.
  bool saveCounting(bool correct);

 private:
  // After the record is in the table: inputs cleared, correction state ended, snapshots retaken.
  void startNextCounting();
  // Appends the record; on failure tells the operator. True when saved.
  bool store(const CountingRecord& record);

  Form1& counting_;
  storage::TTableDataset& table_;
  settings::SettingsRecord& settings_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  std::function<QString()> delnik_;
};

}  // namespace zoren::counting
