// The window "Součty počítání" (`sestavfrm`, class `Tsestavfrm`) as logic: the interval and the
// options of the sum report, and "Náhled", which builds the report over the counting table and
// shows its print preview. The pickers are set once, when the window is created at program start
// (from 30 days before that day to that day), and keep the operator's choice between openings.
//
// Rules of the controls: "Každý zdroj na nový list" (`strankovat`) and "Tisknout do " (`sloupce`)
// exclude each other, ticking one unticks the other; `koliksl` holds 1 … 3 columns and the word
// after it (`sloupectext`) reads "sloupce" below 2 and "sloupců" from 2.
#pragma once

#include "platform/observable.h"
#include "reports/sum_report.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::storage {
class TDataSet;
}

namespace zoren::reports {

class ReportPreview;

inline const QString kEmptyCountingTable =
    QStringLiteral("Tabulka počítání neobsahuje žádný záznam.\rSestava nemá co tisknout.");

class Sestavfrm : public platform::Observable {
 public:
  static constexpr int kMinColumns = 1;
  static constexpr int kMaxColumns = 3;

  // `countingTable` is the console's counting table, ordered by ZDROJ while the window is open.
  Sestavfrm(storage::TDataSet& countingTable, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
            const QDate& programStart, QLocale locale);

  void setPreview(ReportPreview* preview) { preview_ = preview; }

  // Shows the window and returns when it is closed.
  void showModal();
  [[nodiscard]] bool visible() const { return visible_; }

  // "Náhled": the report with the chosen options, previewed; returns when the preview closes.
  void Button1Click();
  // "Zavřít", and the close box.
  void Button2Click();

  void setOddata(const QDate& date);
  void setPodatum(const QDate& date);
  void setDetail(bool ticked);
  void setStrankovat(bool ticked);
  void setSloupce(bool ticked);
  // The arrows of `koliksl`: one up or down, held to 1 … 3.
  void kolikslUp() { setKoliksl(koliksl_ + 1); }
  void kolikslDown() { setKoliksl(koliksl_ - 1); }

  [[nodiscard]] const QDate& oddata() const { return oddata_; }
  [[nodiscard]] const QDate& podatum() const { return podatum_; }
  [[nodiscard]] bool detail() const { return detail_; }
  [[nodiscard]] bool strankovat() const { return strankovat_; }
  [[nodiscard]] bool sloupce() const { return sloupce_; }
  [[nodiscard]] int koliksl() const { return koliksl_; }
  [[nodiscard]] QString sloupectext() const;
  // The report's options as the controls stand.
  [[nodiscard]] SumReportOptions options() const;

 private:
  void setKoliksl(int columns);

  storage::TDataSet& table_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  QLocale locale_;
  ReportPreview* preview_ = nullptr;
  bool visible_ = false;
  QDate oddata_;
  QDate podatum_;
  bool detail_ = false;
  bool strankovat_ = false;
  bool sloupce_ = true;
  int koliksl_ = kMaxColumns;
};

}  // namespace zoren::reports
