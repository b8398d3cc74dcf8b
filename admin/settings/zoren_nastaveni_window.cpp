#include "admin/settings/zoren_nastaveni_window.h"

#include "admin/settings/zoren_nastaveni.h"
#include "platform/qt/dialog_frame.h"
#include "settings/settings_record.h"
#include "ui/common_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadialGradient>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

namespace zoren::settings {
namespace {

using ui::shownText;

constexpr int kPictureSize = 96;
constexpr int kSpinCharacters = 3;
constexpr int kCapacityDigits = 9;  // more would not fit a whole number
constexpr int kChannelEditWidth = 64;
constexpr QSize kProgressPanelSize{360, 96};

// The picture of the top right corner: a steel cog with a gold coin before it.
QPixmap cornerPicture() {
  QPixmap picture(kPictureSize, kPictureSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  const QPointF cog(38, 38);
  constexpr int kTeeth = 10;
  QPainterPath wheel;
  for (int step = 0; step < kTeeth * 2; ++step) {
    const double angle = step * M_PI / kTeeth;
    const double radius = step % 2 == 0 ? 36 : 28;
    const QPointF point = cog + QPointF(radius * qCos(angle), radius * qSin(angle));
    if (step == 0) {
      wheel.moveTo(point);
    } else {
      wheel.lineTo(point);
    }
  }
  wheel.closeSubpath();
  wheel.addEllipse(cog, 10, 10);
  painter.setPen(QPen(QColor(70, 80, 90), 2));
  painter.setBrush(QColor(150, 160, 172));
  painter.drawPath(wheel);

  const QPointF coin(62, 62);
  QRadialGradient face(coin - QPointF(10, 10), 44);
  face.setColorAt(0, QColor(255, 226, 120));
  face.setColorAt(1, QColor(170, 125, 20));
  painter.setPen(QPen(QColor(120, 85, 10), 2));
  painter.setBrush(face);
  painter.drawEllipse(coin, 30, 30);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(coin, 24, 24);
  painter.setFont(ui::arialBold(20));
  painter.drawText(QRectF(coin - QPointF(24, 24), QSizeF(48, 48)), Qt::AlignCenter, QStringLiteral("Kč"));
  return picture;
}

// A spin edit whose typed value is held to its range: a number typed past the maximum becomes the
// maximum at once, where the plain spin box would refuse the last digit and keep the number
// without it ("300" would be 30).
class HeldSpinBox final : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& input, int& position) const override {
    const QValidator::State state = QSpinBox::validate(input, position);
    bool isNumber = false;
    const int typed = input.trimmed().toInt(&isNumber);
    if (state != QValidator::Invalid || !isNumber || typed <= maximum()) return state;
    input = QString::number(maximum());
    position = static_cast<int>(input.size());
    return QValidator::Acceptable;
  }
};

QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(shownText(text), parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

Tzorennastaveni::Tzorennastaveni(ZorenNastaveni& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("zorennastaveni"));
  setWindowTitle(ZorenNastaveni::kCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
  platform::DialogFrame::install(*this, platform::CaptionButtons::None);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(cornerPicture());
  picture->setAlignment(Qt::AlignRight | Qt::AlignTop);
  auto* top = new QHBoxLayout;
  top->addWidget(channelColumns(), 1);
  top->addWidget(picture, 0, Qt::AlignTop);

  auto* middle = new QHBoxLayout;
  middle->addWidget(machineSettings());
  middle->addWidget(consoleOptions(), 1);

  verze_ = new QLabel(this);
  verze_->setObjectName(QStringLiteral("verze"));
  verze_->setToolTip(QStringLiteral("Verze komunikačního protokolu"));
  nastavzoren_ = new QPushButton(QStringLiteral("NASTAV"), this);
  nastavzoren_->setObjectName(QStringLiteral("nastavzoren"));
  nastavzoren_->setAutoDefault(false);
  auto* zavri = new QPushButton(QStringLiteral("Zavři"), this);
  zavri->setObjectName(QStringLiteral("BitBtn1"));
  zavri->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(verze_);
  bottom->addStretch();
  bottom->addWidget(nastavzoren_);
  bottom->addWidget(zavri);

  auto* machinePage = new QWidget(this);
  auto* machineLayout = new QVBoxLayout(machinePage);
  machineLayout->addLayout(top);
  machineLayout->addLayout(middle);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("stranky"));
  pages->addTab(machinePage, QStringLiteral("Počítačka a program"));
  pages->addTab(centralPage(), QStringLiteral("Centrála"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  panel1_ = progressPanel();

  connect(nastavzoren_, &QPushButton::clicked, this, [this] { logic_.nastavzorenClick(); });
  connect(zavri, &QPushButton::clicked, this, [this] { logic_.FormCloseQuery(); });
  logic_.onFocusEdit1([this] { edits_.at(Setting::Edit1)->setFocus(); });
  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

QWidget* Tzorennastaveni::channelColumns() {
  auto* group = new QGroupBox(QStringLiteral("Kanály"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(caption(QStringLiteral("Hodnota:"), group), 1, 0);
  grid->addWidget(caption(QStringLiteral("Zásobník:"), group), 2, 0);
  grid->addWidget(caption(QStringLiteral("Detekovat:"), group), 3, 0);
  const auto coinValues =
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), this);
  const auto capacities = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (const Channel channel : kChannels) {
    const int column = indexOf(channel) + 1;
    auto* letter = caption(QString(QLatin1Char(letterOf(channel))), group);
    letter->setAlignment(Qt::AlignCenter);
    grid->addWidget(letter, 0, column);

    QLineEdit* coinValue = edit(coinValueOf(channel), group);
    coinValue->setValidator(coinValues);
    QLineEdit* capacity = edit(capacityOf(channel), group);
    capacity->setValidator(capacities);
    capacity->setMaxLength(kCapacityDigits);
    capacity->setToolTip(QStringLiteral("Mininálně 50"));
    connect(capacity, &QLineEdit::editingFinished, this, [this] { logic_.zasobnikExit(); });
    for (QLineEdit* cell : {coinValue, capacity}) {
      cell->setFixedWidth(kChannelEditWidth);
      cell->setAlignment(Qt::AlignRight);
    }
    grid->addWidget(coinValue, 1, column);
    grid->addWidget(capacity, 2, column);
    grid->addWidget(checkBox(detectOf(channel), QString(), group), 3, column, Qt::AlignCenter);
  }
  return group;
}

QWidget* Tzorennastaveni::machineSettings() {
  auto* group = new QGroupBox(QStringLiteral("Počítačka"), this);
  auto* grid = new QGridLayout(group);
  const auto row = [&](int line, const QString& text, QWidget* control, const QString& unit) {
    grid->addWidget(caption(text, group), line, 0);
    grid->addWidget(control, line, 1);
    if (!unit.isEmpty()) grid->addWidget(caption(unit, group), line, 2);
  };
  row(0, QStringLiteral("Vypnutí motoru \r\npo dopočítání mincí:"), spinEdit(Setting::vypnuti, true, group),
      QStringLiteral("(0,01 s)"));
  row(1, QStringLiteral("Ucpání dráhy mincí:"), spinEdit(Setting::ucpani, true, group), QStringLiteral("(0,01 s)"));
  klavesy_ = new QPushButton(group);
  klavesy_->setObjectName(QStringLiteral("klavesy"));
  klavesy_->setCheckable(true);
  klavesy_->setAutoDefault(false);
  connect(klavesy_, &QPushButton::clicked, this, [this](bool down) { logic_.klavesyClick(down); });
  row(2, QStringLiteral("Tlačítka na počítačce:"), klavesy_, QString());

  auto* reverseHeading = caption(QStringLiteral("Pouze pro verzi se zpětným chodem motoru:"), group);
  QFont boldItalic = reverseHeading->font();
  boldItalic.setBold(true);
  boldItalic.setItalic(true);
  reverseHeading->setFont(boldItalic);
  grid->addWidget(reverseHeading, 3, 0, 1, 3);
  row(4, QStringLiteral("Doba zpětného\r\nchodu motoru:"), spinEdit(Setting::dobareverse, false, group),
      QStringLiteral("(0,01 s)"));
  row(5, QStringLiteral("Proud při vzpříčení:"), spinEdit(Setting::limitreverse, false, group),
      QStringLiteral("(0,01 A)"));
  auto* spustit = new QPushButton(QStringLiteral("Spustit"), group);
  spustit->setObjectName(QStringLiteral("Button1"));
  spustit->setAutoDefault(false);
  connect(spustit, &QPushButton::clicked, this, [this] { logic_.Button1Click(); });
  grid->addWidget(spustit, 6, 1);
  QCheckBox* reverseButton =
      checkBox(Setting::tlacitkorevers, QStringLiteral("Zobrazovat tlačítko zpětného chodu v hlavní nabídce"), group);
  grid->addWidget(reverseButton, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);
  return group;
}

QWidget* Tzorennastaveni::consoleOptions() {
  auto* group = new QGroupBox(QStringLiteral("Program"), this);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(checkBox(Setting::zalohovani, QStringLiteral("Záloha dat před uzavřením do adresáře:"), group));
  auto* directory = new QHBoxLayout;
  directory->addWidget(edit(Setting::adresar, group), 1);
  auto* picker = new QToolButton(group);
  picker->setObjectName(QStringLiteral("adresarPicker"));
  picker->setText(QStringLiteral("…"));
  picker->setToolTip(QStringLiteral("Vybrat adresář"));
  connect(picker, &QToolButton::clicked, this, [this] { pickDirectory(); });
  directory->addWidget(picker);
  auto* zalohuj = new QPushButton(QStringLiteral("Zálohuj"), group);
  zalohuj->setObjectName(QStringLiteral("Button7"));
  zalohuj->setAutoDefault(false);
  connect(zalohuj, &QPushButton::clicked, this, [this] { logic_.Button7Click(); });
  directory->addWidget(zalohuj);
  layout->addLayout(directory);
  layout->addWidget(checkBox(Setting::nulovani, QStringLiteral("Dotazovat na nulování sumy"), group));
  layout->addWidget(checkBox(Setting::logfile, QStringLiteral("Ukládat přenosy do logfile"), group));
  QCheckBox* hlidani = checkBox(Setting::hlidani, QStringLiteral("Hlídat spojení"), group);
  hlidani->setToolTip(QStringLiteral("Průběžně testuje komunikaci"));
  layout->addWidget(hlidani);

  auto* texts = new QGridLayout;
  const auto row = [&](int line, const QString& text, QWidget* control) {
    texts->addWidget(caption(text, group), line, 0);
    texts->addWidget(control, line, 1);
  };
  row(0, QStringLiteral("Firma:"), edit(Setting::firma, group));
  row(1, QStringLiteral("Číslo účtu:"), edit(Setting::cislouctu, group));
  row(2, QStringLiteral("Měna"), edit(Setting::mena, group));
  QLineEdit* edit1 = edit(Setting::Edit1, group);
  QLineEdit* edit2 = edit(Setting::Edit2, group);
  for (QLineEdit* password : {edit1, edit2}) {
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  }
  row(3, QStringLiteral("Administrátorské heslo:"), edit1);
  label16_ = caption(ZorenNastaveni::kLabel16, group);
  label16_->setObjectName(QStringLiteral("Label16"));
  texts->addWidget(label16_, 4, 0);
  texts->addWidget(edit2, 4, 1);
  layout->addLayout(texts);
  layout->addStretch();
  return group;
}

QWidget* Tzorennastaveni::centralPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(checkBox(Setting::centrala, QStringLiteral("Posílat záznamy do centrální databáze"), page));
  auto* fields = new QGridLayout;
  const auto row = [&](int line, const QString& text, QWidget* control) {
    fields->addWidget(caption(text, page), line, 0);
    fields->addWidget(control, line, 1);
  };
  QLineEdit* server = edit(Setting::server, page);
  server->setPlaceholderText(QStringLiteral("host=server.pokladna dbname=zoren user=zoren sslmode=require"));
  server->setToolTip(
      QStringLiteral("Připojovací řetězec PostgreSQL (klíč=hodnota nebo postgresql://…), včetně režimu TLS (sslmode)"));
  row(0, QStringLiteral("Server:"), server);
  QLineEdit* password = edit(Setting::serverheslo, page);
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  row(1, QStringLiteral("Heslo na serveru:"), password);
  QLineEdit* console = edit(Setting::konzole, page);
  console->setPlaceholderText(logic_.defaultConsoleName());
  console->setToolTip(QStringLiteral("Jméno této konzole v centrální databázi; v rámci pokladny jedinečné"));
  row(2, QStringLiteral("Jméno konzole:"), console);
  fields->setColumnStretch(1, 1);
  layout->addLayout(fields);
  auto* test = new QPushButton(ZorenNastaveni::kTestConnection, page);
  test->setObjectName(QStringLiteral("vyzkouset"));
  test->setAutoDefault(false);
  connect(test, &QPushButton::clicked, this, [this] {
    // The trial waits for the server's answer, at most the connection's time-out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    logic_.vyzkousetClick();
    QGuiApplication::restoreOverrideCursor();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(test);
  buttons->addStretch();
  layout->addLayout(buttons);
  vysledek_ = new QLabel(page);
  vysledek_->setObjectName(QStringLiteral("vysledek"));
  vysledek_->setTextFormat(Qt::PlainText);
  vysledek_->setWordWrap(true);
  layout->addWidget(vysledek_);
  layout->addStretch();
  return page;
}

QFrame* Tzorennastaveni::progressPanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setAutoFillBackground(true);
  auto* wait = caption(ZorenNastaveni::kWaitPlease, panel);
  wait->setAlignment(Qt::AlignCenter);
  cosedeje_ = new QLabel(panel);
  cosedeje_->setObjectName(QStringLiteral("cosedeje"));
  cosedeje_->setAlignment(Qt::AlignCenter);
  cosedeje_->setFont(ui::arialBold());
  progressBar1_ = new QProgressBar(panel);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setRange(0, 100);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(wait);
  layout->addWidget(cosedeje_);
  layout->addWidget(progressBar1_);
  panel->resize(kProgressPanelSize);
  panel->hide();
  return panel;
}

QLineEdit* Tzorennastaveni::edit(Setting setting, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(nameOf(setting));
  connect(line, &QLineEdit::textEdited, this,
          [this, setting](const QString& text) { logic_.editChanged(setting, text); });
  edits_[setting] = line;
  return line;
}

QCheckBox* Tzorennastaveni::checkBox(Setting setting, const QString& text, QWidget* parent) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(nameOf(setting));
  connect(check, &QCheckBox::clicked, this,
          [this, setting](bool checked) { logic_.checkBoxClicked(setting, checked); });
  checkBoxes_[setting] = check;
  return check;
}

QSpinBox* Tzorennastaveni::spinEdit(Setting setting, bool typing, QWidget* parent) {
  auto* spin = new HeldSpinBox(parent);
  spin->setObjectName(nameOf(setting));
  spin->setRange(infoOf(setting).minimum, infoOf(setting).maximum);
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  auto* text = spin->findChild<QLineEdit*>();
  text->setMaxLength(kSpinCharacters);
  // Arrows only: the value moves in steps, never by typing.
  text->setReadOnly(!typing);
  connect(spin, &QSpinBox::valueChanged, this, [this, setting](int value) { logic_.spinEditChanged(setting, value); });
  spinEdits_[setting] = spin;
  return spin;
}

void Tzorennastaveni::pickDirectory() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Adresář zálohy"), logic_.record().backupPickerStart());
  if (!chosen.isEmpty()) logic_.adresarChosen(QDir::toNativeSeparators(chosen));
}

void Tzorennastaveni::reject() {
  if (logic_.visible()) logic_.FormCloseQuery();
}

void Tzorennastaveni::closeEvent(QCloseEvent* event) {
  // Only the logic hides the window: a refused close leaves it open.
  event->ignore();
  if (logic_.visible()) logic_.FormCloseQuery();
}

void Tzorennastaveni::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeProgressPanel();
}

void Tzorennastaveni::placeProgressPanel() {
  QRect place(QPoint(), kProgressPanelSize);
  place.moveCenter(rect().center());
  panel1_->setGeometry(place);
}

void Tzorennastaveni::render() {
  const SettingsRecord& record = logic_.record();
  for (const auto& [setting, line] : edits_) {
    if (line->text() != record.text(setting)) line->setText(record.text(setting));
  }
  for (const auto& [setting, check] : checkBoxes_) check->setChecked(record.flag(setting));
  for (const auto& [setting, spin] : spinEdits_) {
    if (spin->value() == record.number(setting)) continue;
    const QSignalBlocker quiet(spin);
    spin->setValue(record.number(setting));
  }
  label16_->setText(logic_.Label16());
  vysledek_->setText(logic_.vysledek());
  vysledek_->setStyleSheet(logic_.vysledekOk() ? QStringLiteral("color: darkgreen") : QStringLiteral("color: darkred"));
  verze_->setText(logic_.verze());
  klavesy_->setText(logic_.klavesyCaption());
  klavesy_->setChecked(logic_.klavesyDown());
  nastavzoren_->setEnabled(logic_.nastavzorenEnabled());

  const SettingsTransfer& transfer = logic_.transfer();
  cosedeje_->setText(transfer.cosedeje());
  progressBar1_->setValue(transfer.progress());
  if (transfer.panelVisible() == panel1_->isHidden()) {
    placeProgressPanel();
    panel1_->setVisible(transfer.panelVisible());
    if (transfer.panelVisible()) panel1_->raise();
  }
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::ApplicationModal)) ui::centreOnScreen(*this);
}

}  // namespace zoren::settings
