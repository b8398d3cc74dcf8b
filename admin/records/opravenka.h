// The corrections window "Opravy" (`Opravenka`, class `TOpravenka`) as logic: the counting table
// edited record by record through the navigator with all its buttons and the bound editors of
// SIFRA, DAT_WORKER, DAT_PC, PORIDIL, ZDROJ, BANKOVKY, INVENTURA, POZNAMKA and P1 … P6; "Konec"
// (`Button2`) goes to the last record without closing; the purge panel deletes the countings
// collected before `dodata` (counting_purge.h) after the listing's filter is switched off.
#pragma once

#include "admin/records/record_editor.h"
#include "records/counting_purge.h"

#include <QDateTime>

#include <functional>

namespace zoren::records {

inline const QString kOpravenkaWarning = QStringLiteral("POZOR!  Zde měníte databázi spočítaných mincí.");
inline const QString kFinishEditingFirst =
    QStringLiteral("Záznam je rozpracovaný.\rUložte nebo zrušte jeho změny a potom mažte.");

struct OpravenkaServices {
  storage::TTableDataset& countingTable;
  storage::TTableDataset& copyTable;
  ProgressPanel& progress;
  platform::Scheduler& scheduler;
  platform::Dialogs& dialogs;
  QLocale locale;
  std::function<void()> switchFilterOff;  // the listing's filter off
};

class Opravenka : public RecordEditor {
 public:
  explicit Opravenka(const OpravenkaServices& services);

  // On show: `dodata` := now minus 365 days; then the window is active.
  void showModal();
  // The window became active: the counting table goes to its last record.
  void FormActivate();
  // "Konec".
  void Button2Click();
  void setDodata(const QDateTime& value);
  [[nodiscard]] const QDateTime& dodata() const { return dodata_; }
  // "Smazat": the purge (refused while a record is being edited).
  void Button1Click();
  // The journal the purge writes into and compacts (see CountingPurge::setJournal).
  void setJournal(journal::Journal* journal, std::function<bool()> serverConfigured) {
    purge_.setJournal(journal, std::move(serverConfigured));
  }

 private:
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  std::function<void()> switchFilterOff_;
  CountingPurge purge_;
  QDateTime dodata_;
};

}  // namespace zoren::records
