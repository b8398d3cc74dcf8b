#include "admin/records/opravenka_window.h"

#include "admin/records/data_controls_window.h"
#include "admin/records/opravenka.h"
#include "admin/records/records_window.h"
#include "records/table_fields.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zoren::records {

TOpravenka::TOpravenka(Opravenka& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("Opravenka"));
  setWindowTitle(QStringLiteral("Opravy"));
  setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  resize(720, 470);

  auto* warning = new QLabel(kOpravenkaWarning, this);
  warning->setFont(ui::arialBold(18));
  warning->setStyleSheet(QStringLiteral("color: #e00000;"));
  auto* navigator = new DBNavigator(logic_.navigator(), this);
  navigator->setObjectName(QStringLiteral("DBNavigator"));

  auto* page = new QWidget(this);
  auto* editors = new QGridLayout(page);
  addBoundControl(logic_, counting_table::kSifra, ControlKind::CheckBox, "DBCheckBox1",
                  QStringLiteral("správné počítání"), *editors, 0);
  addBoundControl(logic_, counting_table::kDatWorker, ControlKind::DateEdit, "DBEdit1",
                  QString::fromLatin1(counting_table::kDatWorker), *editors, 1);
  addBoundControl(logic_, counting_table::kDatPc, ControlKind::DateEdit, "DBEdit2",
                  QString::fromLatin1(counting_table::kDatPc), *editors, 2);
  addBoundControl(logic_, counting_table::kPoridil, ControlKind::Edit, "DBEdit3",
                  QString::fromLatin1(counting_table::kPoridil), *editors, 3);
  addBoundControl(logic_, counting_table::kZdroj, ControlKind::Edit, "DBEdit4",
                  QString::fromLatin1(counting_table::kZdroj), *editors, 4);
  addBoundControl(logic_, counting_table::kBankovky, ControlKind::Edit, "DBEdit5",
                  QString::fromLatin1(counting_table::kBankovky), *editors, 5);
  addBoundControl(logic_, counting_table::kInventura, ControlKind::Edit, "DBEdit6",
                  QString::fromLatin1(counting_table::kInventura), *editors, 6);
  addBoundControl(logic_, counting_table::kPoznamka, ControlKind::Edit, "DBEdit7",
                  QString::fromLatin1(counting_table::kPoznamka), *editors, 7);
  auto* coins = new QLabel(QStringLiteral("Počet jednotlivých mincí v aktuálním počítání:"), page);
  coins->setFont(ui::arialBold());
  editors->addWidget(coins, 0, 2, 1, 2);
  for (int channel = 1; channel <= 6; ++channel) {
    const std::string field = counting_table::kPieces[static_cast<std::size_t>(channel - 1)];
    const QByteArray name = "DBEditP" + QByteArray::number(channel);
    addBoundControl(logic_, field, ControlKind::Edit, name.constData(), QString::fromStdString(field), *editors,
                    channel, 2);
  }

  auto* konec = new QPushButton(QStringLiteral("Konec"), this);
  konec->setObjectName(QStringLiteral("Button2"));
  connect(konec, &QPushButton::clicked, this, [this] { logic_.Button2Click(); });
  auto* bar = new QHBoxLayout;
  bar->addWidget(navigator);
  bar->addStretch(1);
  bar->addWidget(konec);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warning);
  layout->addLayout(bar);
  layout->addWidget(page);
  layout->addStretch(1);
  layout->addWidget(createPurgePanel());

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

QWidget* TOpravenka::createPurgePanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setStyleSheet(QStringLiteral("QFrame#Panel1 { background: #008080; }"));
  auto* caption = new QLabel(QStringLiteral("Smazat záznamy do datumu:"), panel);
  caption->setFont(ui::arialBold(15));
  caption->setStyleSheet(QStringLiteral("color: #ff2020;"));
  dodata_ = new QDateTimeEdit(panel);
  dodata_->setObjectName(QStringLiteral("dodata"));
  dodata_->setCalendarPopup(true);
  dodata_->setDisplayFormat(QStringLiteral("d.M.yyyy H:mm"));
  auto* smazat = new QPushButton(QStringLiteral("Smazat"), panel);
  smazat->setObjectName(QStringLiteral("Button1"));
  smazat->setFont(ui::arialBold(15));
  smazat->setStyleSheet(QStringLiteral("color: #e00000;"));
  connect(dodata_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) { logic_.setDodata(value); });
  connect(smazat, &QPushButton::clicked, this, [this] { logic_.Button1Click(); });
  auto* layout = new QHBoxLayout(panel);
  layout->addWidget(caption);
  layout->addWidget(dodata_);
  layout->addStretch(1);
  layout->addWidget(smazat);
  return panel;
}

void TOpravenka::reject() { logic_.close(); }

void TOpravenka::closeEvent(QCloseEvent* event) {
  event->ignore();
  logic_.close();
}

bool TOpravenka::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) logic_.FormActivate();
  return QDialog::event(event);
}

void TOpravenka::render() {
  if (dodata_->dateTime() != logic_.dodata()) {
    const QSignalBlocker quiet(dodata_);
    dodata_->setDateTime(logic_.dodata());
  }
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::records
