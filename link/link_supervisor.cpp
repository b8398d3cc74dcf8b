/*
 * Supervises the serial link for the main window. It wires the port's callbacks to itself and to
 * the communication window, opens and closes the port, runs the start-up queries with the sum
 * check, and closes a silent port from the watchdog timer. Port events arrive through callbacks
 * set in the constructor and cleared in the destructor. tryOpen raises opening_ so that errors
 * reported during an opening are collected instead of shown. Caption and link changes reach the
 * main window through changed() and the counting hooks.
 */
#include "link/link_supervisor.h"

#include "link/command_sender.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "link/port_tap.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "settings/settings_record.h"

#include <stdexcept>

namespace zoren::link {
namespace {

const QString kCannotOpenAtStart =
    QStringLiteral("Program ZOREN nemůže otevřít komunikační kanál.\rProveďte nastavení portu...");
const QString kMachineNeverHeard =
    QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rZoren je odpojen nebo vypnut.");
const QString kSumQuestion = QStringLiteral("Program ZOREN není ztotožněn se sumou => resetovat?");
const QString kChannelClosed = QStringLiteral("Program ZOREN nezachytává\rkomunikační signál.\rKanál je uzavřen.");

// Lines are separated by \r; the reason line is left out when the port gave none.
QString cannotOpen(const QString& portName, const QString& reason) {
  QString text = QStringLiteral("Komunikační kanál %1 nelze otevřít.").arg(portName);
  if (!reason.isEmpty()) text += QStringLiteral("\r") + reason;
  return text + QStringLiteral("\rProveďte nastavení portu v okně Komunikace.");
}

}  // namespace

LinkSupervisor::LinkSupervisor(const LinkServices& services, CountingAccess counting)
    : port_(services.port),
      state_(services.state),
      settings_(services.settings),
      commands_(services.commands),
      scheduler_(services.scheduler),
      dialogs_(services.dialogs),
      portStore_(services.portStore),
      counting_(std::move(counting)) {
  // Checked before anything is created, so a missing hook fails construction without the port
  // having been wired.
  if (!counting_.motorRuns || !counting_.linkChanged || !counting_.moneyTotal || !counting_.sumBase) {
    throw std::invalid_argument("LinkSupervisor: every counting access hook must be set");
  }
  // Created before the port callbacks below, which dereference komunikace_.
  komunikace_ = std::make_unique<Komunikace>(port_, *this, services.intake, scheduler_, dialogs_, portStore_);
  cteni_ = std::make_unique<Cteni>(commands_, scheduler_);
  watchdog_ = scheduler_.createTimer(kWatchdogTickMs, [this] { Timer1Timer(); });

  port_.onReceived([this](const QByteArray& bytes) { komunikace_->received(bytes); });
  port_.onSent([this](const QByteArray& bytes) { komunikace_->sent(bytes); });
  port_.onAfterOpen([this] { afterOpen(); });
  port_.onAfterClose([this] { afterClose(); });
  port_.onError([this](const QString& message) { portError(message); });
}

LinkSupervisor::~LinkSupervisor() {
  // Empty callbacks detach the port from the lambdas that capture this.
  port_.onReceived({});
  port_.onSent({});
  port_.onAfterOpen({});
  port_.onAfterClose({});
  port_.onError({});
}

bool LinkSupervisor::watchdogRunning() const { return watchdog_->enabled(); }

// ---- first show

void LinkSupervisor::FirstRunPortSetup() {
  if (!state_.isFirstRun()) return;
  komunikace_->showModal();
  // The marker is still "0" during this close, so afterClose only updates the communication window
  // and changes neither the caption nor the counting.
  port_.close();
  state_.firstRunMarker = QStringLiteral("1");
  changed();
}

void LinkSupervisor::OpenLink() {
  port_.setSettings(platform::loadSerialSettings(portStore_, kPortSettingsKey, port_.settings()));
  QString failure;
  // The failure text is not used here; the start-up shows one fixed message instead.
  if (!tryOpen(failure)) {
    dialogs_.inform(kCannotOpenAtStart);
    return;
  }
  CheckLink();
}

bool LinkSupervisor::CheckLink() {
  // Only replies counted while the modal query window runs make the difference.
  const quint64 repliesBefore = state_.repliesReceived;
  cteni_->showModal();
  const bool answered = state_.repliesReceived != repliesBefore;
  if (state_.lastReceivedLine.isEmpty()) dialogs_.error(kMachineNeverHeard);
  sumCheck();
  return answered;
}

void LinkSupervisor::sumCheck() {
  // qint64 keeps the difference of two qint32 values from overflowing. A total of 1500 against a
  // sum base of 1200 gives 300, so the operator is asked.
  qint64 excess = 0;
  try {
    excess = static_cast<qint64>(counting_.moneyTotal()) - counting_.sumBase();
  } catch (const std::overflow_error& overflow) {
    dialogs_.error(QStringLiteral("Kontrola sumy nebyla provedena:\r") + QString::fromUtf8(overflow.what()));
    return;
  }
  if (excess > 0 && dialogs_.ask(platform::DialogIcon::Information, kSumQuestion)) {
    commands_.SendCommand(commands::resetSumAtStart());
  }
}

// ---- the port and its events

bool LinkSupervisor::tryOpen(QString& failure) {
  // While opening_ is set, portError stores the port's message instead of showing it. Success
  // needs both open() and the port reporting itself open.
  opening_ = true;
  openingError_.clear();
  const bool opened = port_.open() && port_.isOpen();
  opening_ = false;
  failure = openingError_;
  return opened;
}

bool LinkSupervisor::openPort() {
  // An open port is left as it is, without reopening.
  if (port_.isOpen()) return true;
  QString failure;
  if (tryOpen(failure)) return true;
  dialogs_.error(cannotOpen(port_.settings().port, failure));
  return false;
}

void LinkSupervisor::closePort() { port_.close(); }

void LinkSupervisor::afterOpen() {
  komunikace_->portOpened();
  if (state_.isFirstRun()) return;
  // The flag is read only here, so a later change takes effect at the next opening.
  if (settings_.flag(settings::Setting::hlidani)) {
    state_.silenceCounter = 0;
    watchdog_->setEnabled(true);
  }
  spojeniCaption_ = QStringLiteral("ODPOJIT");
  counting_.linkChanged(true);
  changed();
}

void LinkSupervisor::afterClose() {
  komunikace_->portClosed();
  if (state_.isFirstRun()) return;
  // Unlike an opening, a closing switches the watchdog off regardless of the setting.
  watchdog_->setEnabled(false);
  spojeniCaption_ = QStringLiteral("SPOJIT");
  counting_.linkChanged(false);
  changed();
}

void LinkSupervisor::portError(const QString& message) {
  if (opening_) {
    openingError_ = message;
    return;
  }
  // One box at a time: a port that keeps failing while the box is up has already been reported.
  if (portErrorShown_) return;
  portErrorShown_ = true;
  // The port's open state picks the text: an error on a port that is still open, or a lost channel
  // once it has closed.
  const QString text = port_.isOpen() ? QStringLiteral("Chyba komunikačního kanálu:\r") + message
                                      : QStringLiteral("Komunikační kanál byl ztracen:\r") + message +
                                            QStringLiteral("\rKanál je uzavřen.");
  dialogs_.error(text);
  // Reset after the box closes, so the next error is reported again.
  portErrorShown_ = false;
}

// ---- watchdog and menu commands

void LinkSupervisor::Timer1Timer() {
  // With no lines the counter runs 10, 20, … 90; the next tick makes 100, which reaches the limit.
  state_.silenceCounter += kWatchdogStep;
  if (state_.silenceCounter < kWatchdogLimit) return;
  // Zeroed before the port closes and the message shows.
  state_.silenceCounter = 0;
  port_.close();
  dialogs_.error(kChannelClosed);
}

void LinkSupervisor::spojeniClick() {
  if (counting_.motorRuns()) return;
  if (port_.isOpen()) {
    port_.close();
  } else {
    openPort();
  }
}

void LinkSupervisor::Komunikace1Click() {
  if (counting_.motorRuns()) return;
  komunikace_->show();
}

}  // namespace zoren::link
