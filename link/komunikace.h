// The communication window `Komunikace` (`TKomunikace`): where the operator sets the serial port
// up, opens and closes it, and watches the traffic. It exists for the whole run, shown or not,
// and every byte the port receives passes through it: its terminal view `Terminal` shows the
// characters and hands each one to the line intake (`TerminalChar`), in arrival order.
//
// What it shows:
//   `Connect`          toggle "SPOJIT"; down while the port is open ("Odpojit"), up after it
//                      closed ("Spojit"). A click that fails to open the port leaves it up.
//   `ComLed1`…`ComLed4` CTS, DSR, RLSD and ring of the port, read while the window is shown and
//                      the port is open; a port that cannot read its modem lines leaves them dark.
//   `ComLed5`, `ComLed6` Tx and Rx: lit for kTrafficLampMs after the last character sent/received.
//   `Terminal`         the received characters: LF ends a line, CR is dropped, other control
//                      characters are shown in caret form ("^G"), bytes above 127 in code page
//                      1250. It keeps the last kTerminalMaxLines lines of at most
//                      kTerminalLineWidth characters (a longer run of characters wraps), so a
//                      machine that talks for days never makes it grow without end.
//
// Closing the window, however it is closed, stores the port settings under kPortSettingsKey.
#pragma once

#include "platform/observable.h"
#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zoren::platform {
class Dialogs;
class Scheduler;
class SettingsStore;
class Timer;
}  // namespace zoren::platform

namespace zoren::link {

class LineIntake;

// Where the port settings live (the serial component's key below the program's registry key).
inline const QString kPortSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZOREN\\ComPort");

// What the window asks of the link supervision when the operator opens or closes the port.
class PortControl {
 public:
  virtual ~PortControl() = default;
  // Opens the port; when it cannot be opened the operator has been told. True when it is open.
  virtual bool openPort() = 0;
  virtual void closePort() = 0;
};

struct ComLamps {
  bool cts = false;   // `ComLed1`
  bool dsr = false;   // `ComLed2`
  bool rlsd = false;  // `ComLed3`
  bool ring = false;  // `ComLed4` "Cink"
  bool tx = false;    // `ComLed5`
  bool rx = false;    // `ComLed6`

  friend bool operator==(const ComLamps&, const ComLamps&) = default;
};

class Komunikace final : public platform::Observable {
 public:
  // The serial component's own set-up dialog: shown with the present settings, it gives the new
  // ones when the operator confirms with OK, nothing when the dialog is cancelled.
  using SetupDialog = std::function<std::optional<platform::SerialSettings>(const platform::SerialSettings& current)>;

  static constexpr int kTrafficLampMs = 100;
  static constexpr int kLineStatePollMs = 200;
  static constexpr qsizetype kTerminalMaxLines = 500;
  static constexpr qsizetype kTerminalLineWidth = 256;

  Komunikace(platform::SerialPort& port, PortControl& control, LineIntake& intake, platform::Scheduler& scheduler,
             platform::Dialogs& dialogs, platform::SettingsStore& store);
  ~Komunikace();
  Komunikace(const Komunikace&) = delete;
  Komunikace& operator=(const Komunikace&) = delete;

  void setSetupDialog(SetupDialog dialog) { setupDialog_ = std::move(dialog); }

  // Shows the window, not modal.
  void show();
  // Shows the window modally: returns once it has been closed, events running meanwhile.
  void showModal();
  // Closes the window (OK, or the window manager) and stores the port settings; nothing when it
  // is hidden.
  void close();

  // `Connect` has just become `down`: opens the port when down, closes it when up.
  void ConnectClick(bool down);
  // "Setup": the set-up dialog; confirmed settings apply to the port at once, also while open.
  // Requires a set-up dialog (std::logic_error otherwise).
  void Button3Click();
  // `BitBtn1`, OK.
  void BitBtn1Click() { close(); }

  // From the port, through the link supervision.
  void received(const QByteArray& bytes);
  void sent(const QByteArray& bytes);
  void portOpened();
  void portClosed();

  // What the window shows.
  [[nodiscard]] static QString caption() { return QStringLiteral("Komunikace"); }
  [[nodiscard]] bool visible() const { return visible_; }
  // Whether the window, while visible, was shown modally (the first-run port set-up).
  [[nodiscard]] bool modal() const { return modal_; }
  [[nodiscard]] const QString& connectCaption() const { return connectCaption_; }
  [[nodiscard]] bool connectDown() const { return connectDown_; }
  [[nodiscard]] const ComLamps& lamps() const { return lamps_; }
  // The terminal's lines, oldest first; the last one is the line being written.
  [[nodiscard]] const QStringList& terminalLines() const { return terminal_; }
  [[nodiscard]] QString terminalText() const { return terminal_.join(QLatin1Char('\n')); }

 private:
  // Shows the window; `modal` counts only when it was hidden.
  void open(bool modal);
  void showTerminalCharacter(char character);
  void refreshLineStates();
  void updateLineStatePolling();
  void lightTrafficLamp(bool ComLamps::*lamp, platform::Timer& hold);

  platform::SerialPort& port_;
  PortControl& control_;
  LineIntake& intake_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  platform::SettingsStore& store_;
  SetupDialog setupDialog_;

  bool visible_ = false;
  bool modal_ = false;
  QString connectCaption_ = QStringLiteral("SPOJIT");
  bool connectDown_ = false;
  ComLamps lamps_;
  QStringList terminal_{QString()};

  std::unique_ptr<platform::Timer> txHold_;
  std::unique_ptr<platform::Timer> rxHold_;
  std::unique_ptr<platform::Timer> lineStatePoll_;
};

}  // namespace zoren::link
