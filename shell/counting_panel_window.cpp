#include "shell/counting_panel_window.h"

#include "counting/form1.h"
#include "ui/common_window.h"
#include "shell/console.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zoren::shell {
namespace {

using ui::arialBold;

constexpr int kSourceColumns = 3;  // TYP, UMISTNENI, ZNACKA
constexpr int kSpustHeight = 96;
constexpr int kButtonColumnWidth = 250;

// Puts `text` into `line` only when it differs, so the operator's cursor stays where it is.
void showText(QLineEdit& line, const QString& text) {
  if (line.text() != text) line.setText(text);
}

void showText(QLabel& label, const QString& text) {
  if (label.text() != text) label.setText(text);
}

template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

QPushButton* speedButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = named(new QPushButton(ui::shownText(text), parent), name);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFont(arialBold(16));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return button;
}

}  // namespace

void SelectAllLineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After the click that brought the focus has placed the cursor.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

SourcePicker::SourcePicker(std::function<QList<QStringList>()> rows, QWidget* parent)
    : QComboBox(parent), rows_(std::move(rows)), model_(new QStandardItemModel(0, kSourceColumns, this)) {
  setModel(model_);
  setModelColumn(0);
  setMaxVisibleItems(kRowsShown);
  auto* list = new QTableView(this);
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setShowGrid(false);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  setView(list);
}

void SourcePicker::reload() {
  const QString shown = currentIndex() >= 0 ? currentText() : QString();
  fillRows();
  showSource(shown);
}

void SourcePicker::fillRows() {
  model_->removeRows(0, model_->rowCount());
  for (const QStringList& row : rows_()) {
    QList<QStandardItem*> items;
    for (int column = 0; column < kSourceColumns; ++column) {
      items << new QStandardItem(column < row.size() ? row.at(column) : QString());
    }
    model_->appendRow(items);
  }
}

int SourcePicker::rowOf(const QString& source) const {
  if (source.isEmpty()) return -1;
  const QList<QStandardItem*> found = model_->findItems(source, Qt::MatchExactly, 0);
  return found.isEmpty() ? -1 : found.first()->row();
}

void SourcePicker::showSource(const QString& source) {
  int row = rowOf(source);
  if (!source.isEmpty() && row < 0 && source != missing_) {
    fillRows();
    row = rowOf(source);
    missing_ = row < 0 ? source : QString();
  }
  if (currentIndex() != row) setCurrentIndex(row);
}

void SourcePicker::showPopup() {
  reload();
  QComboBox::showPopup();
}

CountingPanel::CountingPanel(Console& console, QWidget* parent) : QFrame(parent), console_(console) {
  setObjectName(QStringLiteral("panel"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setAutoFillBackground(true);
  counting::Form1& counting = console_.counting();

  source_ = named(new SourcePicker([this] { return console_.sources(); }, this), "DBLookupComboBox1");
  source_->reload();
  date_ = named(new QDateEdit(this), "DateTimePicker1");
  date_->setCalendarPopup(true);
  date_->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
  banknotes_ = named(new SelectAllLineEdit(this), "bankovky");
  banknotes_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), banknotes_));
  inventory_ = named(new SelectAllLineEdit(this), "inventura");
  inventory_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*([.,][0-9]*)?")), inventory_));
  note_ = named(new QLineEdit(this), "Edit_Data");
  note_->setToolTip(QStringLiteral("Poznámka k počítání"));

  auto* inputs = new QGridLayout;
  inputs->addWidget(caption("Zdroj:", this), 0, 0);
  inputs->addWidget(caption("Umístění:", this), 0, 1);
  inputs->addWidget(caption("Typ:", this), 0, 2);
  inputs->addWidget(source_, 1, 0, 1, 4);
  inputs->addWidget(caption("Datum výběru mincí:", this), 2, 0, 1, 2);
  inputs->addWidget(date_, 2, 2, 1, 2);
  inputs->addWidget(caption("Bankovky:", this), 3, 0);
  inputs->addWidget(banknotes_, 3, 1);
  inputs->addWidget(caption("Inventura:", this), 3, 2);
  inputs->addWidget(inventory_, 3, 3);
  inputs->addWidget(caption("Poznámka:", this), 4, 0);
  inputs->addWidget(note_, 4, 1, 1, 3);
  inputs->setRowStretch(5, 1);
  inputs->setVerticalSpacing(4);

  spust_ = speedButton("spust", counting.spustCaption(), this);
  spust_->setCheckable(true);
  spust_->setFont(arialBold(22));
  spust_->setMinimumHeight(kSpustHeight);
  reverse_ = speedButton("reverse", QStringLiteral("ZPĚTNÝ CHOD"), this);
  reverse_->setContextMenuPolicy(Qt::CustomContextMenu);
  reset_ = speedButton("resetovac", QStringLiteral("RESET"), this);
  reset_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* odhlaseni = named(new QPushButton(QStringLiteral("ODHLÁSIT"), this), "odhlaseni");
  odhlaseni->setFont(arialBold(14));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(spust_, 2);
  auto* resets = new QHBoxLayout;
  resets->addWidget(reverse_);
  resets->addWidget(reset_);
  buttons->addLayout(resets, 1);
  buttons->addWidget(odhlaseni);

  auto* top = new QHBoxLayout;
  top->addLayout(inputs, 1);
  top->addSpacing(12);
  auto* buttonColumn = new QWidget(this);
  buttonColumn->setFixedWidth(kButtonColumnWidth);
  buttonColumn->setLayout(buttons);
  buttons->setContentsMargins(0, 0, 0, 0);
  top->addWidget(buttonColumn);

  sum_ = named(new QLabel(this), "sumicka");
  sum_->setFont(ui::arialBlack(CountingPanel::kSumPixels));
  sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  currency_ = named(new QLabel(this), "kacky");
  currency_->setFont(ui::arialBlack(CountingPanel::kSumPixels));
  auto* sumLine = new QHBoxLayout;
  sumLine->addWidget(caption("Suma aktuálního počítání:", this), 0, Qt::AlignVCenter);
  sumLine->addWidget(sum_, 1);
  sumLine->addSpacing(12);
  sumLine->addWidget(currency_);

  hopperTotal_ = named(new QLabel(this), "Soucetvpytli");
  speed_ = named(new QLabel(this), "rychlost");
  speed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  worker_ = named(new QLabel(this), "delnik");
  for (QLabel* label : {hopperTotal_, speed_, worker_}) label->setFont(arialBold(14));
  auto* figures = new QHBoxLayout;
  figures->addWidget(caption("Celková suma v zásobnících:", this));
  figures->addWidget(hopperTotal_, 1);
  figures->addWidget(speed_);
  figures->addWidget(caption("ks/min", this));
  figures->addSpacing(24);
  figures->addWidget(caption("Počítá:", this));
  figures->addWidget(worker_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->addLayout(top);
  layout->addLayout(sumLine, 1);
  layout->addLayout(figures);

  connect(source_, &QComboBox::activated, this, [this](int row) {
    const QString source = source_->itemText(row);
    if (source != console_.counting().inputs().source) console_.counting().selectSource(source);
  });
  connect(date_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date == console_.counting().inputs().collectionDate) return;
    console_.counting().inputs().collectionDate = date;
    console_.counting().inputsChanged();
  });
  const auto editsInput = [this](QLineEdit* line, QString counting::CountingInputs::*input) {
    connect(line, &QLineEdit::textEdited, this, [this, input](const QString& text) {
      console_.counting().inputs().*input = text;
      console_.counting().inputsChanged();
    });
  };
  editsInput(banknotes_, &counting::CountingInputs::banknotes);
  editsInput(inventory_, &counting::CountingInputs::inventory);
  editsInput(note_, &counting::CountingInputs::note);
  connect(spust_, &QPushButton::clicked, this, [this] { console_.counting().spustClick(); });
  connect(reverse_, &QPushButton::clicked, this, [this] { console_.counting().reverseClick(); });
  connect(reset_, &QPushButton::clicked, this, [this] { console_.resetMenu().resetovacClick(); });
  for (QPushButton* button : {reverse_, reset_}) {
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](QPoint at) { console_.resetMenu().popupAt(button->mapToGlobal(at)); });
  }
  connect(odhlaseni, &QPushButton::clicked, this, [this] { console_.odhlaseniClick(); });

  render();
}

void CountingPanel::render() {
  const counting::Form1& counting = console_.counting();
  const counting::CountingInputs& inputs = counting.inputs();
  source_->showSource(inputs.source);
  source_->setEnabled(counting.sourcePickerEnabled());
  if (inputs.collectionDate.isValid() && date_->date() != inputs.collectionDate) date_->setDate(inputs.collectionDate);
  showText(*banknotes_, inputs.banknotes);
  showText(*inventory_, inputs.inventory);
  showText(*note_, inputs.note);

  showText(*sum_, counting.sumicka());
  QPalette sumColours = sum_->palette();
  sumColours.setColor(QPalette::WindowText, counting.sumickaRed() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
  sum_->setPalette(sumColours);
  showText(*currency_, counting.kacky());
  showText(*hopperTotal_, counting.soucetvpytli());
  showText(*speed_, counting.rychlost());
  showText(*worker_, console_.delnik());

  const QString spustText = ui::shownText(counting.spustCaption());
  if (spust_->text() != spustText) spust_->setText(spustText);
  spust_->setChecked(counting.spustDown());
  spust_->setEnabled(counting.spustClickable());
  reverse_->setVisible(console_.reverseVisible());
}

}  // namespace zoren::shell
