#include "admin/records/filtr_window.h"

#include "admin/records/filtr.h"
#include "ui/common_window.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zoren::records {
namespace {

QDateTimeEdit* picker(const char* name, QWidget* parent) {
  auto* edit = new QDateTimeEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("d.M.yyyy H:mm"));
  return edit;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* made = new QPushButton(caption, parent);
  made->setObjectName(QString::fromLatin1(name));
  return made;
}

void fillList(QListWidget& list, const std::vector<CheckedEntry>& entries) {
  const QSignalBlocker quiet(&list);
  if (list.count() != static_cast<int>(entries.size())) {
    list.clear();
    for (const CheckedEntry& entry : entries) {
      auto* item = new QListWidgetItem(entry.name, &list);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
  }
  for (int row = 0; row < list.count(); ++row) {
    list.item(row)->setCheckState(entries[static_cast<std::size_t>(row)].ticked ? Qt::Checked : Qt::Unchecked);
  }
}

}  // namespace

TFiltr::TFiltr(Filtr& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("Filtr"));
  setWindowTitle(QStringLiteral("Filtr"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* heading = new QLabel(QStringLiteral("Nastavení filtru pro výpis statistik a grafů"), this);
  heading->setFont(ui::arialBold(16));
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  auto* radios = new QHBoxLayout(group);
  const std::array<QString, 3> captions{QStringLiteral("Všechny"), QStringLiteral("Správné"), QStringLiteral("Chybné")};
  for (std::size_t k = 0; k < radio_.size(); ++k) {
    radio_[k] = new QRadioButton(captions[k], group);
    radios->addWidget(radio_[k]);
    connect(radio_[k], &QRadioButton::clicked, this, [this, k] { logic_.setRadioGroup1(static_cast<Correctness>(k)); });
  }

  oddataChecked_ = new QCheckBox(QStringLiteral("od"), this);
  oddataChecked_->setObjectName(QStringLiteral("oddataChecked"));
  oddata_ = picker("oddata", this);
  dodataChecked_ = new QCheckBox(QStringLiteral("do"), this);
  dodataChecked_->setObjectName(QStringLiteral("dodataChecked"));
  dodata_ = picker("dodata", this);
  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("Datum počítání:"), this));
  dates->addWidget(oddataChecked_);
  dates->addWidget(oddata_);
  dates->addWidget(dodataChecked_);
  dates->addWidget(dodata_);
  dates->addStretch(1);
  connect(oddataChecked_, &QCheckBox::clicked, this, [this](bool on) { logic_.setOddataChecked(on); });
  connect(dodataChecked_, &QCheckBox::clicked, this, [this](bool on) { logic_.setDodataChecked(on); });
  connect(oddata_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) { logic_.setOddata(value); });
  connect(dodata_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) { logic_.setDodata(value); });

  checkBox2_ = new QCheckBox(QStringLiteral("Pracovníci:"), this);
  checkBox2_->setObjectName(QStringLiteral("CheckBox2"));
  workers_ = new QListWidget(this);
  workers_->setObjectName(QStringLiteral("CheckListBox1"));
  checkBox3_ = new QCheckBox(QStringLiteral("Zdroj mincí:"), this);
  checkBox3_->setObjectName(QStringLiteral("CheckBox3"));
  sources_ = new QListWidget(this);
  sources_->setObjectName(QStringLiteral("CheckListBox2"));
  auto* workersAll = button("workersAll", QStringLiteral("vše"), this);
  auto* workersNone = button("workersNone", QStringLiteral("žádný"), this);
  auto* sourcesAll = button("sourcesAll", QStringLiteral("vše"), this);
  auto* sourcesNone = button("sourcesNone", QStringLiteral("žádný"), this);
  connect(checkBox2_, &QCheckBox::clicked, this, [this](bool on) { logic_.setCheckBox2(on); });
  connect(checkBox3_, &QCheckBox::clicked, this, [this](bool on) { logic_.setCheckBox3(on); });
  connect(workers_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    logic_.setWorkerTicked(workers_->row(item), item->checkState() == Qt::Checked);
  });
  connect(sources_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    logic_.setSourceTicked(sources_->row(item), item->checkState() == Qt::Checked);
  });
  connect(workersAll, &QPushButton::clicked, this, [this] { logic_.workersAll(); });
  connect(workersNone, &QPushButton::clicked, this, [this] { logic_.workersNone(); });
  connect(sourcesAll, &QPushButton::clicked, this, [this] { logic_.sourcesAll(); });
  connect(sourcesNone, &QPushButton::clicked, this, [this] { logic_.sourcesNone(); });

  auto* lists = new QGridLayout;
  lists->addWidget(checkBox2_, 0, 0, 1, 2);
  lists->addWidget(workers_, 1, 0, 1, 2);
  lists->addWidget(workersAll, 2, 0);
  lists->addWidget(workersNone, 2, 1);
  lists->addWidget(checkBox3_, 0, 2, 1, 2);
  lists->addWidget(sources_, 1, 2, 1, 2);
  lists->addWidget(sourcesAll, 2, 2);
  lists->addWidget(sourcesNone, 2, 3);

  auto* ok = button("BitBtn1", QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* storno = button("BitBtn2", QStringLiteral("Storno"), this);
  connect(ok, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });
  connect(storno, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(storno);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(group);
  layout->addLayout(dates);
  layout->addLayout(lists);
  layout->addLayout(buttons);

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

void TFiltr::reject() { logic_.BitBtn2Click(); }

void TFiltr::render() {
  const RecordFilterChoice& choice = logic_.choice();
  for (std::size_t k = 0; k < radio_.size(); ++k) {
    radio_[k]->setChecked(static_cast<std::size_t>(choice.correctness) == k);
  }
  {
    const QSignalBlocker quietFrom(oddata_);
    const QSignalBlocker quietTo(dodata_);
    oddata_->setDateTime(choice.from);
    dodata_->setDateTime(choice.to);
  }
  oddataChecked_->setChecked(choice.fromTicked);
  dodataChecked_->setChecked(choice.toTicked);
  oddata_->setEnabled(choice.fromTicked);
  dodata_->setEnabled(choice.toTicked);
  checkBox2_->setChecked(choice.workersTicked);
  checkBox3_->setChecked(choice.sourcesTicked);
  fillList(*workers_, choice.workers);
  fillList(*sources_, choice.sources);
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::records
