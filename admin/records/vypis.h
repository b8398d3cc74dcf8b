// The listing "Výpis databáze počítání" (`Vypis`, class `TVypis`) as logic: the read-only browser
// of the counting table with its side panel of the current record, the record filter with its sum,
// the printed listing and the exports. Not modal: the main window stays usable beside it.
//
// The filter acts on the shared counting table, so while it is on every reader of the table sees
// only the accepted records. It goes off when "FILTR" is released, when the listing becomes the
// active window again (not on the return from the filter window) and when the listing closes.
//
// "EXPORT" writes what the table shows through the copy routine (the filter's records only, while
// it is on); "CSV" writes the same records as a CSV file for spreadsheets.
#pragma once

#include "admin/records/filtr.h"
#include "admin/records/navigator.h"
#include "platform/observable.h"
#include "storage/dataset.h"

#include <QLocale>
#include <QString>

#include <array>
#include <functional>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::reports {
class ReportPreview;
}
namespace zoren::storage {
class TTableDataset;
}

namespace zoren::records {

class ProgressPanel;
class TableCopier;

// A save dialog: (title, file pattern) -> the chosen path, empty when cancelled.
using SaveFileChooser = std::function<QString(const QString& title, const QString& pattern)>;

inline const QString kExportDialogTitle = QStringLiteral("Určete jméno souboru");

// Every value of the current record the side panel shows, and the computed figures.
struct ListingPanel {
  bool sifra = false;
  QString zdroj, datPc, datWorker, poridil, zorensuma, bankovky, inventura, poznamka;
  std::array<QString, 6> coinValues, pieces, sensors;  // H1…H6, P1…P6, CIDLOU…CIDLOZ
  QString label15 = QStringLiteral("0");               // "Suma v PC:"
  QString label16 = QStringLiteral("0");               // "Včetně bankovek:"
  QString label17 = QStringLiteral("0");               // "Celkový počet m.:"
  QString label18;                                     // "Průměrná hodnota:"
};

struct VypisServices {
  storage::TTableDataset& countingTable;
  Filtr& filtr;
  TableCopier& copier;
  ProgressPanel& progress;
  platform::Scheduler& scheduler;
  platform::Dialogs& dialogs;
  QLocale locale;
  std::function<bool()> motorRuns;
};

// V / N as "%8.2F" with the locale's decimal separator.
QString averageText(double average, const QLocale& locale);

class Vypis : public platform::Observable, private storage::DataSetObserver {
 public:
  // Makes the counting table's filter event the listing's record filter.
  explicit Vypis(VypisServices services);
  ~Vypis() override;
  Vypis(const Vypis&) = delete;
  Vypis& operator=(const Vypis&) = delete;

  void setPreview(reports::ReportPreview* preview) { preview_ = preview; }
  void setSaveFileChooser(SaveFileChooser chooser) { chooser_ = std::move(chooser); }

  // Shows the listing (and makes it the active window).
  void show();
  [[nodiscard]] bool visible() const { return visible_; }
  // The listing became the active window of the program. The first activation after a window or
  // message the listing opened itself (the filter window, a save dialog, the preview) is the
  // return from it and changes nothing.
  void FormActivate();
  // "FILTR" pressed (the filter window) or released (the filter off).
  void SpeedButton1Click();
  // The print button: the preview of the listing.
  void SpeedButton2Click();
  // "EXPORT" to a dBase file.
  void SpeedButton4Click();
  // "CSV": the same records to a CSV file.
  void exportCsvClick();
  // "Konec", and the window's close.
  void SpeedButton3Click();

  // Switches the filter off and shows every record (before work on the whole table).
  void switchFilterOff();

  // The tool bar's navigator: first, previous, next, last.
  [[nodiscard]] Navigator& navigator() { return navigator_; }
  [[nodiscard]] storage::TTableDataset& table() const { return table_; }
  [[nodiscard]] const QLocale& locale() const { return services_.locale; }
  [[nodiscard]] bool filtrDown() const { return filtrDown_; }
  [[nodiscard]] bool filterOn() const { return filterOn_; }
  [[nodiscard]] const ListingPanel& panel() const { return panel_; }
  [[nodiscard]] const QString& label20() const { return label20_; }  // "Suma filtru:"

 private:
  void dataSetChanged() override { refreshPanel(); }
  void dataSetScrolled() override { refreshPanel(); }
  void recordChanged(const storage::TField*) override { refreshPanel(); }
  void refreshPanel();
  void applyFilter();
  void reread();
  void filterOff();
  bool accepts() const;

  VypisServices services_;
  storage::TTableDataset& table_;
  // The fields the filter reads, looked up once (the counting table's fields are persistent).
  const storage::TField& sifra_;
  const storage::TField& collected_;
  const storage::TField& poridil_;
  const storage::TField& zdroj_;
  reports::ReportPreview* preview_ = nullptr;
  SaveFileChooser chooser_;
  Navigator navigator_;
  ListingPanel panel_;
  QString label20_ = QStringLiteral("0");
  bool visible_ = false;
  bool filtrDown_ = false;
  bool filterOn_ = false;
  bool returningFromOwnWindow_ = false;
  bool detached_ = false;
};

}  // namespace zoren::records
