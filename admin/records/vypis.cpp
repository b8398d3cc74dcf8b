/*
 * Implements the listing logic over the shared counting table. The constructor installs accepts as
 * the table's filter event and observes the table, so each scroll or change rebuilds the side
 * panel through refreshPanel; detached_ suppresses that while applyFilter walks the records to sum
 * them. returningFromOwnWindow_ is set before each window the listing opens itself, so the next
 * FormActivate skips its reset. Errors from the table, the report and the exports are caught and
 * shown through the dialogs service.
 */
#include "admin/records/vypis.h"

#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "records/controls_disabled.h"
#include "records/counting_calc.h"
#include "records/csv_export.h"
#include "records/field_dates.h"
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "records/table_fields.h"
#include "reports/record_reports.h"
#include "reports/report_preview.h"
#include "reports/report_text.h"
#include "storage/file.h"
#include "storage/table_dataset.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zoren::records {
namespace {

QString text(const storage::TDataSet& table, const char* field) {
  return QString::fromStdString(table.FieldByName(field).AsString());
}

QString number(const storage::TDataSet& table, const std::string& field, const QLocale& locale, int decimals) {
  return reports::plainNumber(table.FieldByName(field).AsFloat(), decimals, locale);
}

}  // namespace

// asprintf always writes a dot, which is then replaced by the locale's separator; width 8 pads on
// the left, e.g. 3.5 gives "    3.50", or "    3,50" under a comma locale.
QString averageText(double average, const QLocale& locale) {
  return QString::asprintf("%8.2f", average).replace(QLatin1Char('.'), locale.decimalPoint());
}

Vypis::Vypis(VypisServices services)
    : services_(std::move(services)),
      table_(services_.countingTable),
      sifra_(table_.FieldByName(counting_table::kSifra)),
      collected_(table_.FieldByName(counting_table::kDatWorker)),
      poridil_(table_.FieldByName(counting_table::kPoridil)),
      zdroj_(table_.FieldByName(counting_table::kZdroj)),
      navigator_(
          table_, services_.dialogs,
          NavigatorSetup{{NavigatorButton::First, NavigatorButton::Prior, NavigatorButton::Next, NavigatorButton::Last},
                         {{NavigatorButton::First, QStringLiteral("První")},
                          {NavigatorButton::Prior, QStringLiteral("Předchozí")},
                          {NavigatorButton::Next, QStringLiteral("Následující")},
                          {NavigatorButton::Last, QStringLiteral("Poslední")}},
                         false}) {
  // The destructor clears this event again, so the table never calls into a destroyed listing.
  table_.OnFilterRecord = [this](storage::TDataSet&, bool& accept) { accept = accepts(); };
  table_.addObserver(this);
  refreshPanel();
}

Vypis::~Vypis() {
  table_.removeObserver(this);
  table_.OnFilterRecord = nullptr;
}

bool Vypis::accepts() const {
  // With filterOn_ false every record passes, even while the table itself is still marked
  // filtered.
  if (!filterOn_) return true;
  // Only what the choice looks at is read from the record.
  const RecordFilterChoice& choice = services_.filtr.choice();
  FilteredRecord record;
  record.sifra = sifra_.AsBoolean();
  if (choice.fromTicked || choice.toTicked) record.collected = dateOf(collected_);
  if (choice.workersTicked) record.poridil = QString::fromStdString(poridil_.AsString());
  if (choice.sourcesTicked) record.zdroj = QString::fromStdString(zdroj_.AsString());
  return acceptsRecord(choice, record);
}

void Vypis::refreshPanel() {
  // Skipped while applyFilter iterates the records, which would otherwise rebuild the panel once
  // for each record.
  if (detached_) return;
  ListingPanel panel;
  const QLocale& locale = services_.locale;
  // An inactive or empty table leaves the texts empty, the three counts at "0" and the average as
  // averageText(0).
  if (table_.Active() && !table_.IsEmpty()) {
    const auto date = [&](const char* field) { return reports::numericDate(dateOf(table_.FieldByName(field))); };
    panel.sifra = table_.FieldByName(counting_table::kSifra).AsBoolean();
    panel.zdroj = text(table_, counting_table::kZdroj);
    panel.datPc = date(counting_table::kDatPc);
    panel.datWorker = date(counting_table::kDatWorker);
    panel.poridil = text(table_, counting_table::kPoridil);
    panel.zorensuma = number(table_, counting_table::kZorensuma, locale, 2);
    panel.bankovky = number(table_, counting_table::kBankovky, locale, 2);
    panel.inventura = number(table_, counting_table::kInventura, locale, 2);
    panel.poznamka = text(table_, counting_table::kPoznamka);
    std::array<double, 6> pieces{};
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < 6; ++k) {
      pieces[k] = table_.FieldByName(counting_table::kPieces[k]).AsFloat();
      values[k] = table_.FieldByName(counting_table::kCoinValues[k]).AsFloat();
      panel.pieces[k] = number(table_, counting_table::kPieces[k], locale, 0);
      panel.coinValues[k] = number(table_, counting_table::kCoinValues[k], locale, 0);
      panel.sensors[k] = number(table_, counting_table::kSensors[k], locale, 0);
    }
    // computeFigures may throw; the three counts then show the overflow word and the average stays
    // blank.
    try {
      const CountingFigures figures =
          computeFigures(pieces, values, table_.FieldByName(counting_table::kBankovky).AsFloat());
      panel.label15 = QString::number(figures.suma);
      // Rounded to a whole number, ties to even under the default rounding mode, e.g. 10.5 gives
      // "10".
      panel.label16 = QString::number(std::nearbyint(figures.plusbank), 'f', 0);
      panel.label17 = QString::number(figures.celkem);
      panel.label18 = averageText(figures.hodnota, locale);
    } catch (const std::exception&) {
      panel.label15 = panel.label16 = panel.label17 = QStringLiteral("přetečení");
      panel.label18.clear();
    }
  } else {
    panel.label18 = averageText(0, locale);
  }
  panel_ = std::move(panel);
  changed();
}

void Vypis::show() {
  // Cleared so the FormActivate call below does the full reset: filter off and the last record.
  returningFromOwnWindow_ = false;
  visible_ = true;
  changed();
  FormActivate();
}

void Vypis::FormActivate() {
  if (!visible_) return;
  if (returningFromOwnWindow_) {
    returningFromOwnWindow_ = false;
    return;
  }
  filtrDown_ = false;
  filterOff();
  if (table_.Active()) table_.Last();
  changed();
}

void Vypis::filterOff() {
  filterOn_ = false;
  // setFiltered is only touched in Browse. filterOn_ false still makes accepts pass every record
  // in any state.
  if (table_.Active() && table_.State() == storage::DataSetState::Browse) table_.setFiltered(false);
}

void Vypis::switchFilterOff() {
  filtrDown_ = false;
  filterOff();
  changed();
}

void Vypis::SpeedButton1Click() {
  // The button toggles. Pressing it opens the filter window and applies the filter only when that
  // window returns true. Releasing it just lowers filterOn_. In both cases reread reopens the
  // table afterwards.
  filtrDown_ = !filtrDown_;
  changed();
  if (filtrDown_) {
    if (services_.filtr.showModal()) applyFilter();
    // Set after the modal filter window, so the activation on returning from it keeps the filter
    // and the sum.
    returningFromOwnWindow_ = true;
  } else {
    filterOn_ = false;
  }
  reread();
}

void Vypis::applyFilter() {
  qint64 sum = 0;
  {
    // ControlsDisabled and detached_ keep the views and the panel from following each Next;
    // detached_ is reset before the scope ends.
    const ControlsDisabled quiet(table_);
    detached_ = true;
    try {
      filterOn_ = true;
      table_.setFiltered(true);
      const storage::TField& banknotes = table_.FieldByName(counting_table::kBankovky);
      const storage::TField& coins = table_.FieldByName(counting_table::kZorensuma);
      // Whole numbers rounded to the nearest, ties to the even one, as the table's figures are.
      for (table_.First(); !table_.Eof(); table_.Next()) {
        // Each field is rounded on its own before summing, e.g. banknotes 2.5 and coins 2.5 add 2
        // + 2 = 4, where rounding their total would give 5.
        sum += static_cast<qint64>(std::nearbyint(banknotes.AsFloat())) +
               static_cast<qint64>(std::nearbyint(coins.AsFloat()));
      }
    } catch (const std::exception& failure) {
      // After a failure, label20_ still shows the sum of the records read so far, and filterOn_
      // stays true.
      services_.dialogs.error(QStringLiteral("Filtr se nepodařilo použít:\r%1").arg(QString::fromUtf8(failure.what())));
    }
    detached_ = false;
  }  // the views follow the table again, the panel included
  label20_ = QString::number(sum);
  changed();
}

void Vypis::reread() {
  try {
    // Close then Open reloads the table under the current filterOn_, and Last moves to its end;
    // processEvents runs even when this failed.
    table_.Close();
    table_.Open();
    table_.Last();
  } catch (const std::exception& failure) {
    services_.dialogs.error(
        QStringLiteral("Tabulku počítání nelze znovu načíst:\r%1").arg(QString::fromUtf8(failure.what())));
  }
  services_.scheduler.processEvents();
}

void Vypis::SpeedButton2Click() {
  if (preview_ == nullptr) return;
  try {
    // Set before the preview opens, so returning from it does not reset the filter.
    returningFromOwnWindow_ = true;
    preview_->preview(reports::buildListingReport(table_, services_.locale, services_.scheduler.now()));
  } catch (const std::exception& failure) {
    services_.dialogs.error(QStringLiteral("Výpis nelze sestavit:\r%1").arg(QString::fromUtf8(failure.what())));
  }
}

void Vypis::SpeedButton4Click() {
  if (!chooser_) return;
  returningFromOwnWindow_ = true;
  const QString path = chooser_(kExportDialogTitle, QStringLiteral("*.dbf"));
  // An empty path means the dialog was cancelled; otherwise the copier writes what the table
  // shows.
  if (!path.isEmpty()) services_.copier.copyTo(path);
}

void Vypis::exportCsvClick() {
  // Nothing happens without a chooser or while motorRuns reports true.
  if (!chooser_ || services_.motorRuns()) return;
  returningFromOwnWindow_ = true;
  QString path = chooser_(kExportDialogTitle, QStringLiteral("*.csv"));
  if (path.isEmpty()) return;
  // A name without a suffix gets ".csv", e.g. "vypis" becomes "vypis.csv"; "vypis.txt" is kept as
  // it is.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  // A missing folder is reported before the progress panel appears, so no file is attempted.
  if (!QFileInfo(path).absoluteDir().exists()) {
    services_.dialogs.inform(QStringLiteral("Nelze provést export.\rAdresář %1 neexistuje.")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    return;
  }
  ProgressPanel& progress = services_.progress;
  progress.show(QStringLiteral("Exportuji do:") + QDir::toNativeSeparators(path));
  try {
    exportCsv(table_, table_.Registry().fileSystem(), QFileInfo(path).absoluteFilePath().toStdString(),
              [&](int percent) {
                progress.setPosition(percent);
                services_.scheduler.processEvents();
              });
  } catch (const std::exception& failure) {
    services_.dialogs.error(QStringLiteral("Export do souboru %1 se nepodařil:\r%2\rSoubor nebyl vytvořen.")
                                .arg(QDir::toNativeSeparators(path), QString::fromUtf8(failure.what())));
  }
  // The panel is hidden after success and failure alike.
  progress.hide();
}

void Vypis::SpeedButton3Click() {
  // Returns early when already hidden, so a second close does nothing.
  if (!visible_) return;
  visible_ = false;
  returningFromOwnWindow_ = false;
  // The filter sum resets to "0" and the filter goes off, so the shared table shows every record
  // after the listing closes.
  label20_ = QStringLiteral("0");
  switchFilterOff();
}

}  // namespace zoren::records
