#include "admin/records/zdroje_window.h"

#include "admin/records/records_window.h"
#include "admin/records/zdroje.h"
#include "records/table_fields.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>

namespace zoren::records {

Tzdroje::Tzdroje(Zdroje& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("zdroje"));
  setWindowTitle(QStringLiteral("Zdroje mincí"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  resize(640, 460);

  auto* page = new QWidget(this);
  auto* edits = new QGridLayout(page);
  addBoundControl(logic_, sources_table::kTyp, ControlKind::Edit, "DBEdit4", QStringLiteral("Zdroj:"), *edits, 0);
  addBoundControl(logic_, sources_table::kUmistneni, ControlKind::Edit, "DBEdit2", QStringLiteral("Umístnění:"), *edits,
                  1);
  addBoundControl(logic_, sources_table::kZnacka, ControlKind::Edit, "DBEdit1", QStringLiteral("Typ:"), *edits, 2);
  addBoundControl(logic_, sources_table::kPozmanka, ControlKind::Edit, "DBEdit3", QStringLiteral("Poznámka"), *edits,
                  3);

  QPushButton* print = layOutReferenceTableWindow(*this, logic_, *page,
                                                  {{sources_table::kTyp, QStringLiteral("zdroj")},
                                                   {sources_table::kUmistneni, QStringLiteral("umístění")},
                                                   {sources_table::kZnacka, QStringLiteral("typ")},
                                                   {sources_table::kPozmanka, QStringLiteral("poznámka")}},
                                                  "SpeedButton3");
  connect(print, &QPushButton::clicked, this, [this] { logic_.SpeedButton3Click(); });
}

void Tzdroje::reject() { logic_.close(); }

void Tzdroje::closeEvent(QCloseEvent* event) {
  event->ignore();
  logic_.close();
}

}  // namespace zoren::records
