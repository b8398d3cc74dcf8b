/*
 * Builds the port set-up dialog and returns the operator's serial settings. The constructor fills
 * one combo box per setting and pre-selects the values of `current`. Editing the port or the baud
 * rate re-evaluates whether OK is enabled. ask shows the dialog application-modal and polls
 * through the scheduler until it is hidden. On OK it reads the choices back with chosen, which
 * starts from `current` so that settings without a control keep their value.
 */
#include "link/port_setup_window.h"

#include "platform/scheduler.h"
#include "ui/common_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <memory>

namespace zoren::link {
namespace {

using platform::FlowControl;
using platform::Parity;
using platform::StopBits;

// How often the modal wait looks whether the dialog has closed.
constexpr int kModalPollMs = 10;
// Upper bound for the baud rate validator; the lower bound is 1.
constexpr int kHighestBaudRate = 4'000'000;

QComboBox* choiceBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  // The object name identifies the box by its setting, e.g. "BaudRate".
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Selects the entry whose data is `value`.
void selectData(QComboBox& box, const QVariant& value) {
  const int index = box.findData(value);
  // With no matching entry the box keeps its first entry selected: a stored data bit count of 9
  // shows as 5, and chosen then returns 5.
  if (index >= 0) box.setCurrentIndex(index);
}

}  // namespace

PortSetupWindow::PortSetupWindow(const platform::SerialSettings& current, QWidget* parent)
    : QDialog(parent), current_(current) {
  setObjectName(QStringLiteral("PortSetup"));
  setWindowTitle(QStringLiteral("Nastavení portu"));
  // Only a title bar without the system buttons, kept above other windows, so the dialog ends
  // through OK, Zrušit or Escape.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

  port_ = choiceBox("Port", this);
  // Editable so a port not in the list can be typed; NoInsert keeps typed names out of the list.
  // The stored port is shown as edit text even when it is not listed.
  port_->setEditable(true);
  port_->setInsertPolicy(QComboBox::NoInsert);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) port_->addItem(info.portName());
  port_->setEditText(current.port);

  baudRate_ = choiceBox("BaudRate", this);
  baudRate_->setEditable(true);
  baudRate_->setInsertPolicy(QComboBox::NoInsert);
  // The validator is parented to the box. An empty or zero rate fails it and so disables OK.
  baudRate_->lineEdit()->setValidator(new QIntValidator(1, kHighestBaudRate, baudRate_));
  for (const qint32 rate : QSerialPortInfo::standardBaudRates()) baudRate_->addItem(QString::number(rate));
  baudRate_->setEditText(QString::number(current.baudRate));

  dataBits_ = choiceBox("DataBits", this);
  // Each entry carries its number as data, which selectData and chosen match against.
  for (int bits = 5; bits <= 8; ++bits) dataBits_->addItem(QString::number(bits), bits);
  selectData(*dataBits_, current.dataBits);

  parity_ = choiceBox("Parity", this);
  // Enum values are stored as int data and cast back in chosen.
  parity_->addItem(QStringLiteral("žádná"), static_cast<int>(Parity::None));
  parity_->addItem(QStringLiteral("lichá"), static_cast<int>(Parity::Odd));
  parity_->addItem(QStringLiteral("sudá"), static_cast<int>(Parity::Even));
  parity_->addItem(QStringLiteral("značka"), static_cast<int>(Parity::Mark));
  parity_->addItem(QStringLiteral("mezera"), static_cast<int>(Parity::Space));
  selectData(*parity_, static_cast<int>(current.parity));

  stopBits_ = choiceBox("StopBits", this);
  stopBits_->addItem(QStringLiteral("1"), static_cast<int>(StopBits::One));
  stopBits_->addItem(QStringLiteral("1,5"), static_cast<int>(StopBits::OneAndHalf));
  stopBits_->addItem(QStringLiteral("2"), static_cast<int>(StopBits::Two));
  selectData(*stopBits_, static_cast<int>(current.stopBits));

  flowControl_ = choiceBox("FlowControl", this);
  flowControl_->addItem(QStringLiteral("žádné"), static_cast<int>(FlowControl::None));
  flowControl_->addItem(QStringLiteral("hardwarové (RTS/CTS)"), static_cast<int>(FlowControl::Hardware));
  flowControl_->addItem(QStringLiteral("softwarové (XON/XOFF)"), static_cast<int>(FlowControl::Software));
  selectData(*flowControl_, static_cast<int>(current.flowControl));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Port:"), port_);
  form->addRow(QStringLiteral("Rychlost (Bd):"), baudRate_);
  form->addRow(QStringLiteral("Datové bity:"), dataBits_);
  form->addRow(QStringLiteral("Parita:"), parity_);
  form->addRow(QStringLiteral("Stop bity:"), stopBits_);
  form->addRow(QStringLiteral("Řízení toku:"), flowControl_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setText(QStringLiteral("OK"));
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setText(QStringLiteral("Zrušit"));
  okButton_ = ok;
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only the two editable boxes can make the input unacceptable, so only their text changes
  // re-check OK.
  connect(baudRate_, &QComboBox::editTextChanged, this, [this] { updateOkButton(); });
  connect(port_, &QComboBox::editTextChanged, this, [this] { updateOkButton(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(340);
  // Run once so that OK starts in the right state, e.g. disabled when the stored port name is
  // blank.
  updateOkButton();
}

void PortSetupWindow::updateOkButton() {
  // The port name is trimmed, so a name of spaces only counts as empty.
  okButton_->setEnabled(baudRate_->lineEdit()->hasAcceptableInput() && !port_->currentText().trimmed().isEmpty());
}

platform::SerialSettings PortSetupWindow::chosen() const {
  platform::SerialSettings settings = current_;
  settings.port = port_->currentText().trimmed();
  bool numeric = false;
  const int rate = baudRate_->currentText().toInt(&numeric);
  // A rate that is not a number leaves the current rate in place.
  if (numeric) settings.baudRate = rate;
  settings.dataBits = dataBits_->currentData().toInt();
  settings.parity = static_cast<Parity>(parity_->currentData().toInt());
  settings.stopBits = static_cast<StopBits>(stopBits_->currentData().toInt());
  settings.flowControl = static_cast<FlowControl>(flowControl_->currentData().toInt());
  return settings;
}

std::optional<platform::SerialSettings> PortSetupWindow::ask(const platform::SerialSettings& current,
                                                             platform::Scheduler& scheduler, QWidget* parent) {
  // Deleted when this returns, also if a handler run by the wait throws.
  const std::unique_ptr<PortSetupWindow> dialog = std::make_unique<PortSetupWindow>(current, parent);
  // Shown application-modal; the loop waits in steps of kModalPollMs through the scheduler until
  // the dialog is hidden.
  ui::followVisibility(*dialog, true, ui::Modality::ApplicationModal);
  ui::centreOnScreen(*dialog);
  while (dialog->isVisible()) scheduler.wait(kModalPollMs);
  // Closing by Zrušit or Escape returns no settings.
  if (dialog->result() != QDialog::Accepted) return std::nullopt;
  return dialog->chosen();
}

}  // namespace zoren::link
