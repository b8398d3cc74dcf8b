// The main menu's "Výčetka" (`Vetka1`): builds the count sheet of the period that ends now, asks
// "Chcete dokončit výčetku a aktualizovat data?", on Yes stores it in the counting table and shows
// its print preview, and whatever the answer starts a fresh current counting. Refused silently
// while the motor runs. The busy cursor runs from the start until the preview closes.
//
// The walk follows the counting table as stored: a filter of the listing and an index order are
// switched off for the walk and restored afterwards. The record is composed before the question
// and written only on Yes, so no half-written row waits in the table while the question is open.
#pragma once

#include "reports/count_sheet.h"

#include <QLocale>

#include <functional>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::settings {
class SettingsRecord;
}
namespace zoren::storage {
class TTableDataset;
}

namespace zoren::reports {

class ReportPreview;

inline const QString kCountSheetQuestion = QStringLiteral("Chcete dokončit výčetku a aktualizovat data?");

// What the command works with; every reference must outlive it.
struct CountSheetServices {
  storage::TTableDataset& table;  // the counting table
  platform::Dialogs& dialogs;
  platform::Scheduler& scheduler;
  const settings::SettingsRecord& settings;
  QLocale locale;
  std::function<bool()> motorRuns;
  std::function<void(bool)> busyCursor;      // `start` of the busy cursor
  std::function<QString()> delnik;           // who is logged in, as the main window shows it
  std::function<void()> startFreshCounting;  // the counting's operation after a count sheet
};

class CountSheetCommand {
 public:
  explicit CountSheetCommand(CountSheetServices services) : services_(std::move(services)) {}

  void setPreview(ReportPreview* preview) { preview_ = preview; }
  void Vetka1Click();

 private:
  // Stores the sheet; on failure tells the operator and leaves the table without it.
  bool store(const CountSheetRecord& sheet);

  CountSheetServices services_;
  ReportPreview* preview_ = nullptr;
};

}  // namespace zoren::reports
