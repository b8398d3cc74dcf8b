#include "records/databaze_window.h"

#include "ui/common_window.h"
#include "records/databaze.h"
#include "records/records_window.h"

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
  addBoundControl(logic_, "JMENO", ControlKind::Edit, "DBEdit1", QStringLiteral("Jméno:"), *edits, 0)
      ->setToolTip(ui::shownText(QStringLiteral("Výběrové jméno.\r\nSlouží k identifikaci.")));
  addBoundControl(logic_, "HESLO", ControlKind::Edit, "DBEdit2", QStringLiteral("Podpis:"), *edits, 1)
      ->setToolTip(ui::shownText(QStringLiteral("Řetězec, kterým\r\nmůže zaměstnanec vstoupit\r\ndo programu.")));
  addBoundControl(logic_, "SPRAVCE", ControlKind::CheckBox, "DBCheckBox1", QStringLiteral("Výpiska"), *edits, 2);

  QPushButton* print = layOutReferenceTableWindow(*this, logic_, *page,
                                                  {{"JMENO", QStringLiteral("Jméno")},
                                                   {"HESLO", QStringLiteral("Heslo")},
                                                   {"SPRAVCE", QStringLiteral("Výpiska"), Qt::AlignCenter}},
                                                  "BitBtn2");
  print->setToolTip(QStringLiteral("Vytiskne sestavu databáze"));
  connect(print, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });
}

void Tdatabaze::reject() { logic_.close(); }

void Tdatabaze::closeEvent(QCloseEvent* event) {
  event->ignore();
  logic_.close();
}

}  // namespace zoren::records
