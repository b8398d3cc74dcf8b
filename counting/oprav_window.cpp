#include "counting/oprav_window.h"

#include "counting/oprav.h"
#include "ui/common_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zoren::counting {
namespace {

using ui::arialBold;
using ui::shownText;

constexpr int kSourceColumns = 3;  // TYP, UMISTNENI, ZNACKA
constexpr int kTitlePixels = 28;
constexpr int kWindowWidth = 560;

QLineEdit* edit(const char* name, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(QString::fromLatin1(name));
  return line;
}

// Puts `text` into `line` only when it differs, so the operator's cursor stays where it is.
void showText(QLineEdit& line, const QString& text) {
  if (line.text() != text) line.setText(text);
}

}  // namespace

Toprav::Toprav(Oprav& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("oprav"));
  setWindowTitle(Oprav::kCaption);
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

  auto* title = new QLabel(shownText(Oprav::kTitle), this);
  title->setObjectName(QStringLiteral("Label1"));
  title->setFont(arialBold(kTitlePixels));
  QPalette red = title->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  title->setPalette(red);
  title->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  sources_ = new QStandardItemModel(0, kSourceColumns, this);
  source_ = new QComboBox(this);
  source_->setObjectName(QStringLiteral("DBLookupComboBox1"));
  source_->setModel(sources_);
  source_->setModelColumn(0);
  source_->setMaxVisibleItems(kSourceRowsShown);
  auto* list = new QTableView(source_);
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setShowGrid(false);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  source_->setView(list);
  auto* sourceCaptions = new QHBoxLayout;
  for (const char* caption : {"Zdroj:", "Umístění:", "Typ:"}) {
    sourceCaptions->addWidget(new QLabel(QString::fromUtf8(caption), this), 1);
  }

  date_ = new QDateEdit(this);
  date_->setObjectName(QStringLiteral("DateTimePicker1"));
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QStringLiteral("d.M.yyyy"));
  banknotes_ = edit("bankovky", this);
  banknotes_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), banknotes_));
  inventory_ = edit("Inventura", this);
  inventory_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]*)?")), inventory_));
  note_ = edit("Edit_Data", this);
  note_->setToolTip(QStringLiteral("Poznámka k počítání"));

  auto* inputs = new QGridLayout;
  inputs->addLayout(sourceCaptions, 0, 0, 1, 4);
  inputs->addWidget(source_, 1, 0, 1, 4);
  inputs->addWidget(new QLabel(QStringLiteral("Datum výběru mincí:"), this), 2, 0, 1, 2);
  inputs->addWidget(date_, 2, 2, 1, 2);
  inputs->addWidget(new QLabel(QStringLiteral("Bankovky:"), this), 3, 0);
  inputs->addWidget(banknotes_, 3, 1);
  inputs->addWidget(new QLabel(QStringLiteral("Inventura:"), this), 3, 2);
  inputs->addWidget(inventory_, 3, 3);
  inputs->addWidget(new QLabel(QStringLiteral("Poznámka:"), this), 4, 0);
  inputs->addWidget(note_, 4, 1, 1, 3);

  auto* top = new QHBoxLayout;
  top->addWidget(title, 0, Qt::AlignTop);
  top->addSpacing(16);
  top->addLayout(inputs, 1);

  auto* question = new QLabel(Oprav::kQuestion, this);
  question->setObjectName(QStringLiteral("Label2"));
  QFont questionFont = question->font();
  questionFont.setBold(true);
  question->setFont(questionFont);
  auto* yes = new QPushButton(Oprav::kYesCaption, this);
  yes->setObjectName(QStringLiteral("BitBtn1"));
  yes->setAutoDefault(false);
  auto* no = new QPushButton(Oprav::kNoCaption, this);
  no->setObjectName(QStringLiteral("BitBtn2"));
  no->setDefault(true);
  auto* answers = new QHBoxLayout;
  answers->addWidget(question, 1);
  answers->addWidget(yes);
  answers->addWidget(no);

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* content = new QVBoxLayout(frame);
  content->addLayout(top);
  content->addSpacing(8);
  content->addLayout(answers);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  setFixedWidth(kWindowWidth);

  connect(source_, &QComboBox::activated, this, [this](int row) { sourceChosen(row); });
  connect(date_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date == logic_.inputs().collectionDate) return;
    logic_.inputs().collectionDate = date;
    logic_.inputsChanged();
  });
  const auto editsInput = [this](QLineEdit* line, QString CountingInputs::*input) {
    connect(line, &QLineEdit::textEdited, this, [this, input](const QString& text) {
      logic_.inputs().*input = text;
      logic_.inputsChanged();
    });
  };
  editsInput(banknotes_, &CountingInputs::banknotes);
  editsInput(inventory_, &CountingInputs::inventory);
  editsInput(note_, &CountingInputs::note);
  connect(yes, &QPushButton::clicked, this, [this] { logic_.BitBtn1Click(); });
  connect(no, &QPushButton::clicked, this, [this] { logic_.BitBtn2Click(); });

  logic_.subscribe([this] { render(); });
  render();
}

void Toprav::closeEvent(QCloseEvent* event) { event->ignore(); }

void Toprav::loadSources() {
  sources_->removeRows(0, sources_->rowCount());
  for (const QStringList& row : logic_.sourceRows()) {
    QList<QStandardItem*> items;
    for (int column = 0; column < kSourceColumns; ++column) {
      items << new QStandardItem(column < row.size() ? row.at(column) : QString());
    }
    sources_->appendRow(items);
  }
}

void Toprav::sourceChosen(int row) {
  const QString source = sources_->item(row, 0)->text();
  if (source == logic_.inputs().source) return;
  logic_.inputs().source = source;
  logic_.inputsChanged();
}

void Toprav::render() {
  const bool opening = logic_.visible() && !isVisible();
  if (opening) loadSources();
  const CountingInputs& inputs = logic_.inputs();
  const QList<QStandardItem*> shown = sources_->findItems(inputs.source, Qt::MatchExactly, 0);
  source_->setCurrentIndex(inputs.source.isEmpty() || shown.isEmpty() ? -1 : shown.first()->row());
  if (inputs.collectionDate.isValid()) date_->setDate(inputs.collectionDate);
  showText(*banknotes_, inputs.banknotes);
  showText(*inventory_, inputs.inventory);
  showText(*note_, inputs.note);
  move(logic_.left(), logic_.top());
  ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal);
}

}  // namespace zoren::counting
