#include "reports/sestavfrm_window.h"

#include "reports/sestavfrm.h"
#include "ui/common_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace zoren::reports {
namespace {

QDateEdit* datePicker(const char* name, QWidget* parent) {
  auto* picker = new QDateEdit(parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("d.M.yyyy"));
  return picker;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The spin box's arrows step the logic; typing into it is not possible.
class ColumnCount final : public QSpinBox {
 public:
  ColumnCount(Sestavfrm& logic, QWidget* parent) : QSpinBox(parent), logic_(logic) {
    setRange(Sestavfrm::kMinColumns, Sestavfrm::kMaxColumns);
    lineEdit()->setReadOnly(true);
  }
  void stepBy(int steps) override {
    for (; steps > 0; --steps) logic_.kolikslUp();
    for (; steps < 0; ++steps) logic_.kolikslDown();
  }

 private:
  Sestavfrm& logic_;
};

}  // namespace

Tsestavfrm::Tsestavfrm(Sestavfrm& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("sestavfrm"));
  setWindowTitle(QStringLiteral("Součty počítání"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

  oddata_ = datePicker("oddata", this);
  podatum_ = datePicker("podatum", this);
  detail_ = checkBox("detail", QStringLiteral("Detailní rozpis"), this);
  strankovat_ = checkBox("strankovat", QStringLiteral("Každý zdroj na nový list"), this);
  sloupce_ = checkBox("sloupce", QStringLiteral("Tisknout do "), this);
  koliksl_ = new ColumnCount(logic_, this);
  koliksl_->setObjectName(QStringLiteral("koliksl"));
  sloupectext_ = new QLabel(this);
  sloupectext_->setObjectName(QStringLiteral("sloupectext"));
  auto* preview = new QPushButton(QStringLiteral("Náhled"), this);
  preview->setObjectName(QStringLiteral("Button1"));
  preview->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Zavřít"), this);
  close->setObjectName(QStringLiteral("Button2"));

  auto* interval = new QHBoxLayout;
  interval->addWidget(new QLabel(QStringLiteral("Časový interval:"), this));
  interval->addWidget(new QLabel(QStringLiteral("od"), this));
  interval->addWidget(oddata_);
  interval->addWidget(new QLabel(QStringLiteral("do"), this));
  interval->addWidget(podatum_);
  auto* columns = new QHBoxLayout;
  columns->addWidget(sloupce_);
  columns->addWidget(koliksl_);
  columns->addWidget(sloupectext_);
  columns->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(preview);
  buttons->addWidget(close);
  auto* layout = new QGridLayout(this);
  layout->addLayout(interval, 0, 0);
  layout->addWidget(detail_, 1, 0);
  layout->addWidget(strankovat_, 2, 0);
  layout->addLayout(columns, 3, 0);
  layout->addLayout(buttons, 4, 0);

  connect(oddata_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date != logic_.oddata()) logic_.setOddata(date);
  });
  connect(podatum_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date != logic_.podatum()) logic_.setPodatum(date);
  });
  connect(detail_, &QCheckBox::clicked, this, [this](bool ticked) { logic_.setDetail(ticked); });
  connect(strankovat_, &QCheckBox::clicked, this, [this](bool ticked) { logic_.setStrankovat(ticked); });
  connect(sloupce_, &QCheckBox::clicked, this, [this](bool ticked) { logic_.setSloupce(ticked); });
  connect(preview, &QPushButton::clicked, this, [this] { logic_.Button1Click(); });
  connect(close, &QPushButton::clicked, this, [this] { logic_.Button2Click(); });

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

void Tsestavfrm::reject() { logic_.Button2Click(); }

void Tsestavfrm::closeEvent(QCloseEvent* event) {
  event->ignore();
  logic_.Button2Click();
}

void Tsestavfrm::render() {
  const QSignalBlocker blockFrom(oddata_);
  const QSignalBlocker blockTo(podatum_);
  oddata_->setDate(logic_.oddata());
  podatum_->setDate(logic_.podatum());
  detail_->setChecked(logic_.detail());
  strankovat_->setChecked(logic_.strankovat());
  sloupce_->setChecked(logic_.sloupce());
  koliksl_->setValue(logic_.koliksl());
  sloupectext_->setText(logic_.sloupectext());
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::reports
