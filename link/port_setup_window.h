// The port set-up dialog that "Setup" of the communication window opens: port, baud rate, data
// bits, parity, stop bits and flow control. The port box lists the system's serial ports and also
// takes a typed device path (a pseudo-terminal or a symlink to one is not listed by the system).
// It stands in for the serial component's own dialog: it only edits a copy of the settings, and
// what the communication window's logic does with them is its affair.
#pragma once

#include "platform/serial_port.h"

#include <QDialog>

#include <optional>

class QComboBox;

namespace zoren::platform {
class Scheduler;
}

namespace zoren::link {

class PortSetupWindow final : public QDialog {
  Q_OBJECT

 public:
  // The dialog filled with `current`.
  explicit PortSetupWindow(const platform::SerialSettings& current, QWidget* parent = nullptr);

  // The settings as the controls now give them; fields the operator did not touch keep the
  // values the dialog was opened with.
  [[nodiscard]] platform::SerialSettings chosen() const;

  // Shows the dialog application-modal over `parent` and lets events run through `scheduler`
  // until the operator closes it. Returns the chosen settings after OK, nothing after Cancel.
  static std::optional<platform::SerialSettings> ask(const platform::SerialSettings& current,
                                                     platform::Scheduler& scheduler, QWidget* parent);

 private:
  void updateOkButton();

  platform::SerialSettings current_;
  QComboBox* port_;
  QComboBox* baudRate_;
  QComboBox* dataBits_;
  QComboBox* parity_;
  QComboBox* stopBits_;
  QComboBox* flowControl_;
  QWidget* okButton_;
};

}  // namespace zoren::link
