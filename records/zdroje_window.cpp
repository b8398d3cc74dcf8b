#include "records/zdroje_window.h"

#include "link/common_window.h"
#include "records/data_controls_window.h"
#include "records/dataset_model.h"
#include "records/records_window.h"
#include "storage/table_dataset.h"
#include "records/zdroje.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoren::records {

Tzdroje::Tzdroje(Zdroje& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("zdroje"));
  setWindowTitle(QStringLiteral("Zdroje mincí"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  resize(640, 460);

  auto* page = new QWidget(this);
  auto* edits = new QGridLayout(page);
  addBoundControl(logic_, "TYP", ControlKind::Edit, "DBEdit4", QStringLiteral("Zdroj:"), *edits, 0);
  addBoundControl(logic_, "UMISTNENI", ControlKind::Edit, "DBEdit2", QStringLiteral("Umístnění:"), *edits, 1);
  addBoundControl(logic_, "ZNACKA", ControlKind::Edit, "DBEdit1", QStringLiteral("Typ:"), *edits, 2);
  addBoundControl(logic_, "POZMANKA", ControlKind::Edit, "DBEdit3", QStringLiteral("Poznámka"), *edits, 3);

  auto* model = new DataSetModel(logic_.table(),
                                 {{"TYP", QStringLiteral("zdroj")},
                                  {"UMISTNENI", QStringLiteral("umístění")},
                                  {"ZNACKA", QStringLiteral("typ")},
                                  {"POZMANKA", QStringLiteral("poznámka")}},
                                 logic_.fields().locale(), this);
  auto* grid = new DBGrid(*model, this);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  auto* navigator = new DBNavigator(logic_.navigator(), this);
  navigator->setObjectName(QStringLiteral("DBNavigator1"));
  auto* print = new QPushButton(QStringLiteral("Tisk"), this);
  print->setObjectName(QStringLiteral("SpeedButton3"));
  connect(print, &QPushButton::clicked, this, [this] { logic_.SpeedButton3Click(); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator);
  bar->addStretch(1);
  bar->addWidget(print);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page);
  layout->addLayout(bar);
  layout->addWidget(grid, 1);

  logic_.subscribe([this] {
    if (link::followVisibility(*this, logic_.visible(), link::Modality::ApplicationModal)) link::centreOnScreen(*this);
  });
}

void Tzdroje::reject() { logic_.close(); }

void Tzdroje::closeEvent(QCloseEvent* event) {
  event->ignore();
  logic_.close();
}

}  // namespace zoren::records
