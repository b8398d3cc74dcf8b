/*
 * Keeps the communication window's state apart from any widget: the terminal lines, the lamps and
 * the Connect button. The link supervision feeds it bytes and port events. Received bytes go to
 * the terminal first and then to the line intake. Two timers hold the Tx and Rx lamps, and a third
 * polls the modem lines while the window is shown and the port is open. Every change ends in
 * changed() so that observers can redraw.
 */
#include "link/komunikace.h"

#include "link/line_intake.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "platform/settings_store.h"
#include "storage/codepage.h"

#include <stdexcept>
#include <string>

namespace zoren::link {
namespace {

constexpr int kModalPollMs = 10;
constexpr unsigned char kDelete = 0x7F;

// A control character or a byte above 127 as the terminal shows it; CR and LF are handled by
// the caller.
QString terminalForm(char character) {
  const auto byte = static_cast<unsigned char>(character);
  if (byte == '\t') return QStringLiteral("\t");
  // Caret form adds 0x40, so 0x07 becomes "^G" and 0x1B becomes "^[".
  if (byte < 0x20) return QStringLiteral("^") + QChar(static_cast<char16_t>(byte + 0x40));
  if (byte == kDelete) return QStringLiteral("^?");
  return QString::fromStdString(storage::fromCodePage(std::string(1, character), storage::CodePage::Cp1250));
}

}  // namespace

Komunikace::Komunikace(platform::SerialPort& port, PortControl& control, LineIntake& intake,
                       platform::Scheduler& scheduler, platform::Dialogs& dialogs, platform::SettingsStore& store)
    : port_(port), control_(control), intake_(intake), scheduler_(scheduler), dialogs_(dialogs), store_(store) {
  // Each hold timer switches itself off when it fires, so it acts once per lighting.
  txHold_ = scheduler_.createTimer(kTrafficLampMs, [this] {
    txHold_->setEnabled(false);
    lamps_.tx = false;
    changed();
  });
  rxHold_ = scheduler_.createTimer(kTrafficLampMs, [this] {
    rxHold_->setEnabled(false);
    lamps_.rx = false;
    changed();
  });
  lineStatePoll_ = scheduler_.createTimer(kLineStatePollMs, [this] { refreshLineStates(); });
}

Komunikace::~Komunikace() = default;

void Komunikace::show() { open(false); }

void Komunikace::showModal() {
  open(true);
  while (visible_) scheduler_.wait(kModalPollMs);
}

void Komunikace::open(bool modal) {
  // The mode is kept when the window is already visible, so a show() during a modal showing does
  // not make it modeless.
  if (!visible_) modal_ = modal;
  visible_ = true;
  updateLineStatePolling();
  refreshLineStates();
  changed();
}

void Komunikace::close() {
  // A second close stores nothing and notifies nobody.
  if (!visible_) return;
  visible_ = false;
  updateLineStatePolling();
  changed();
  platform::storeSerialSettings(store_, kPortSettingsKey, port_.settings());
  if (!store_.sync()) {
    dialogs_.warn(platform::notWrittenMessage(QStringLiteral("Nastavení portu se nepodařilo uložit."), store_));
  }
}

void Komunikace::ConnectClick(bool down) {
  connectDown_ = down;
  changed();
  if (!down) {
    control_.closePort();
    return;
  }
  // The extra check skips a second notification when connectDown_ was already cleared while
  // openPort ran.
  if (!control_.openPort() && connectDown_) {
    connectDown_ = false;
    changed();
  }
}

void Komunikace::Button3Click() {
  if (!setupDialog_) throw std::logic_error("Komunikace: no port set-up dialog");
  if (const auto chosen = setupDialog_(port_.settings())) port_.setSettings(*chosen);
}

void Komunikace::received(const QByteArray& bytes) {
  for (const char character : bytes) showTerminalCharacter(character);
  // The terminal is updated before the intake sees the bytes.
  lightTrafficLamp(&ComLamps::rx, *rxHold_);
  changed();
  intake_.receive(bytes);
}

void Komunikace::sent(const QByteArray& bytes) {
  // An empty write lights nothing.
  if (bytes.isEmpty()) return;
  lightTrafficLamp(&ComLamps::tx, *txHold_);
  changed();
}

void Komunikace::portOpened() {
  connectCaption_ = QStringLiteral("Odpojit");
  connectDown_ = true;
  updateLineStatePolling();
  refreshLineStates();
  changed();
}

void Komunikace::portClosed() {
  connectCaption_ = QStringLiteral("Spojit");
  connectDown_ = false;
  updateLineStatePolling();
  // Polling has stopped, so the modem lamps are cleared here. Tx and Rx still go dark through
  // their hold timers.
  lamps_.cts = lamps_.dsr = lamps_.rlsd = lamps_.ring = false;
  changed();
}

void Komunikace::showTerminalCharacter(char character) {
  if (character == '\r') return;
  if (character == '\n') {
    terminal_.append(QString());
  } else {
    if (terminal_.last().size() >= kTerminalLineWidth) terminal_.append(QString());
    const auto byte = static_cast<unsigned char>(character);
    if (byte >= 0x20 && byte < kDelete) {
      terminal_.last() += QLatin1Char(character);  // the usual case, without a temporary
    } else {
      terminal_.last() += terminalForm(character);
    }
  }
  // The list starts with one empty line and grows by at most one per call, so dropping the oldest
  // line keeps it at 500 lines and never empty.
  if (terminal_.size() > kTerminalMaxLines) terminal_.removeFirst();
}

void Komunikace::refreshLineStates() {
  const auto states = port_.isOpen() ? port_.lineStates() : std::nullopt;
  const platform::LineStates shown = states.value_or(platform::LineStates{});
  ComLamps lamps = lamps_;
  lamps.cts = shown.cts;
  lamps.dsr = shown.dsr;
  lamps.rlsd = shown.rlsd;
  lamps.ring = shown.ring;
  // Notifying only on a change keeps the 200 ms poll from redrawing the window on every tick.
  if (lamps == lamps_) return;
  lamps_ = lamps;
  changed();
}

void Komunikace::updateLineStatePolling() { lineStatePoll_->setEnabled(visible_ && port_.isOpen()); }

void Komunikace::lightTrafficLamp(bool ComLamps::*lamp, platform::Timer& hold) {
  lamps_.*lamp = true;
  // Switching off and then on restarts the hold, so bytes at 0, 60 and 120 ms keep the lamp lit
  // until 220 ms.
  hold.setEnabled(false);
  hold.setEnabled(true);
}

}  // namespace zoren::link
