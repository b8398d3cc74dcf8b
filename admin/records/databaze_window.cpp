/*
 * Lays out the workers dialog: three bound controls on a grid page, then the shared records layout
 * with the grid, the navigator and the print button, whose click goes to Databaze. Closing through
 * the close box or reject() is handed to the logic instead of closing the dialog directly.
 */
#include "admin/records/databaze_window.h"

#include "admin/records/databaze.h"
#include "admin/records/records_window.h"
#include "records/table_fields.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>

namespace zoren::records {

Tdatabaze::Tdatabaze(Databaze& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("databaze"));
  setWindowTitle(QStringLiteral("Databáze pracovníků"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  resize(560, 440);

  auto* page = new QWidget(this);
  auto* edits = new QGridLayout(page);
  // Grid rows 0 to 2 hold the kJmeno and kHeslo edits and the kSpravce check box, under the object
  // names listed in the header.
  addBoundControl(logic_, workers_table::kJmeno, ControlKind::Edit, "DBEdit1", QStringLiteral("Jméno:"), *edits, 0)
      ->setToolTip(ui::shownText(QStringLiteral("Výběrové jméno.\r\nSlouží k identifikaci.")));
  addBoundControl(logic_, workers_table::kHeslo, ControlKind::Edit, "DBEdit2", QStringLiteral("Podpis:"), *edits, 1)
      ->setToolTip(ui::shownText(QStringLiteral("Řetězec, kterým\r\nmůže zaměstnanec vstoupit\r\ndo programu.")));
  addBoundControl(logic_, workers_table::kSpravce, ControlKind::CheckBox, "DBCheckBox1", QStringLiteral("Výpiska"),
                  *edits, 2);

  // The shared layout returns the print button it creates under the given object name, so its
  // tooltip and click are set here.
  QPushButton* print =
      layOutReferenceTableWindow(*this, logic_, *page,
                                 {{workers_table::kJmeno, QStringLiteral("Jméno")},
                                  {workers_table::kHeslo, QStringLiteral("Heslo")},
                                  {workers_table::kSpravce, QStringLiteral("Výpiska"), Qt::AlignCenter}},
                                 "BitBtn2");
  print->setToolTip(QStringLiteral("Vytiskne sestavu databáze"));
  connect(print, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });
}

// QDialog calls reject() on Escape, among other cases; the dialog does not close itself, and
// logic_.close() decides.
void Tdatabaze::reject() { logic_.close(); }

void Tdatabaze::closeEvent(QCloseEvent* event) {
  // The event is ignored so that the dialog stays open unless the logic closes it.
  event->ignore();
  logic_.close();
}

}  // namespace zoren::records
