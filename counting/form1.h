// The counting part of the main window (`TForm1`): the current counting and its display, the
// motor start and stop, the machine's stops with the deferred stop, the blinking full hoppers and
// the stop prompt's buttons, and the hot keys F5, F8 and Ctrl+Alt+B. It is what the line intake
// hands count reports and motor reports to. Its operations are written in one file per job:
// form1_count_reports.cpp, form1_motor.cpp, form1_stops.cpp, form1_resets.cpp; form1.cpp holds
// the rest (the inputs, the source picker, the speed tick).
//
// The parts built beside it (saving a counting, the save confirmation window, the jam recovery
// wizard) are reached through the hooks of `Continuations`, which the console's assembly sets.
#pragma once

#include "counting/counting_inputs.h"
#include "counting/current_counting.h"
#include "counting/stop_state.h"
#include "counting/stopka.h"
#include "link/counting_hooks.h"
#include "platform/observable.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zoren::platform {
class Dialogs;
class Scheduler;
class Timer;
}  // namespace zoren::platform
namespace zoren::settings {
class SettingsRecord;
}
namespace zoren::link {
class CommandSender;
struct LinkState;
}  // namespace zoren::link

namespace zoren::counting {

// One hopper panel: value label, fill bar and capacity label.
struct HopperDisplay {
  QString value;                              // value label (`uuuuvaha` …): the coin value
  int fillPosition = 0;                       // fill bar (`uuuuplnost` …), 0 … 100
  QString fillCaption = QStringLiteral("0");  // drawn inside the bar: the hopper fill
  QString capacity;                           // capacity label (`uuuukos` …): capacity + " ks"
  bool valueInTextColour = true;              // blinking: text colour, or the background colour
  bool raised = true;                         // the panel's outer bevel: raised, or lowered
};

// The hooks into the parts built beside the counting; each may be empty.
struct Continuations {
  std::function<void(bool correct)> saveCounting;  // save the current counting
  std::function<void()> showSaveConfirmation;      // the save confirmation window, modal
  std::function<void()> openJamWizard;             // the jam recovery wizard, on its first page, modal
  std::function<void()> focusSourcePicker;         // put the keyboard focus on the source picker
};

class Form1 final : public link::CountingHooks, public CountingInputsEditor {
 public:
  Form1(settings::SettingsRecord& settings, link::CommandSender& commands, link::LinkState& link,
        platform::Scheduler& scheduler, platform::Dialogs& dialogs);
  ~Form1() override;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  void setContinuations(Continuations continuations) { continuations_ = std::move(continuations); }
  void setScreenGeometry(const ScreenGeometry& geometry) { geometry_ = geometry; }
  [[nodiscard]] const ScreenGeometry& screenGeometry() const { return geometry_; }

  // From the line intake.
  void storeCountReport(const link::ChannelValues& machineCounts, qint32 sumBase) override;
  void processCountReport() override;
  void motorReportedRunning() override;
  void motorReportedStopped(char reason) override;
  void capacitiesReported(const link::ChannelValues& capacities) override;
  void coinValuesReported(const link::ChannelValues& coinValues) override;

  // Operations of the counting.
  void showMotorState(bool on);
  // A click on `spust` (also F5, the prompt's continue and the wizard's finish): the button goes
  // down when it was up and up when it was down, then the motor starts or stops accordingly.
  void spustClick();
  // The channels at their defaults, then set from the settings; the machine's counts and the sum
  // base cleared, and the link's silence counter.
  void clearCountingState();
  // The channels take the coin values and capacities the settings hold; a setting that holds no
  // channel number leaves its channel as it was.
  void takeChannelSettings();
  // The main window shows the channels' values and capacities and the currency, and the settings
  // take the channels' values (as the machine reported them).
  void applyChannelSettings();
  void takeBaselines();
  // The fresh current counting after a count sheet: baselines taken, correction state off,
  // motor-start snapshots retaken, note emptied, banknotes and inventory "0", collection date
  // `today`. No sum reset; the source stays picked.
  void startAfterCountSheet(const QDate& today);
  void xTimer();
  void reverseClick();
  // The inputs of the current counting (the main window's counting panel) change one by one
  // through CountingInputsEditor; these two set them whole.
  // The inputs as the save confirmation window corrected them.
  void setInputs(const CountingInputs& inputs);
  // The inputs of a fresh counting: no note, no banknotes, no inventory, collected `today`.
  void startFreshInputs(const QDate& today);
  // The source picker: enabled for a choice (the reset menu opens it), and given the focus.
  void enableSourcePicker();
  void focusSourcePicker();
  void setSpustEnabled(bool enabled);
  // The port opened or closed. Closed: `spust` is disabled and a motor shown running is shown
  // stopped (no command can reach the machine, and the operator must not be locked in a running
  // state). Opened: `spust` is enabled and a sum reset that could not be sent is sent now.
  void linkChanged(bool open);
  // The no-source window's OK.
  void closeNoSourceWindow();

  // The stop handling.
  void odpocitaniTimer();
  void blinkaniTimer();
  // Closing the stop prompt, however it is closed.
  void closeStopPrompt();
  void continueClick();       // `LMDButton1` "Pokračovat - spustit motor F5"
  void coinsCountedClick();   // `LMDButton2` "Mince jsou spočítány F8"
  void wrongCountingClick();  // `BitBtn2` "Chybné počítání"
  void hotKeyF5();
  void hotKeyF8();
  void hotKeyCtrlAltB();
  // A logout or a close refused for an unsaved counting leads the operator to the stop prompt:
  // the stop state says stopped for counted-out coins (prompt at the bottom of the screen) or is
  // cleared (prompt below the top of the counting panel), and the deferred stop brings it up.
  void requestStopPrompt(bool asCountedOut);

  // State.
  [[nodiscard]] CurrentCounting& counting() { return counting_; }
  [[nodiscard]] const CurrentCounting& counting() const { return counting_; }
  [[nodiscard]] StopState& stopState() { return stop_; }
  [[nodiscard]] const StopState& stopState() const { return stop_; }
  [[nodiscard]] Stopka& stopPrompt() { return prompt_; }
  [[nodiscard]] bool sourceSelected() const { return !inputs_.source.isEmpty(); }
  [[nodiscard]] bool motorRuns() const { return spustDown_; }
  // Whether the current counting is saved: its sum is 0, or it was saved and no coin has come
  // since (the sum reset may have been declined or may still wait for the link).
  [[nodiscard]] bool countingSaved() const { return savedAt_.has_value() || shownSum_ == 0; }
  // Saved, with no coin since: saving again would store the same coins twice.
  [[nodiscard]] bool savedWithoutNewCoins() const { return savedAt_.has_value(); }
  // A save stored the current counting: it stays saved until the machine counts change.
  void markSaved();
  // The sum reset after saving: the baselines move and "R=S" goes out now when the port is open;
  // otherwise both wait for the port to open again. True when it was sent now.
  bool resetSumAfterSaving();
  [[nodiscard]] bool sumResetPending() const { return sumResetPending_; }
  // The machine's counters went back (it was switched off and on) while the counting on the
  // screen was not saved: the counting is held as it was, for saving, and later reports wait.
  [[nodiscard]] bool heldAfterCounterRestart() const { return heldReport_.has_value(); }

  // Display.
  // The sum of the current counting as shown (the machine's sum less its base), and what a save
  // stores; `sumicka` shows it.
  [[nodiscard]] qint32 shownSum() const { return shownSum_; }
  [[nodiscard]] QString sumicka() const { return QString::number(shownSum_); }
  [[nodiscard]] bool sumickaRed() const { return sumickaRed_; }
  [[nodiscard]] const QString& kacky() const { return counting_.currency; }
  [[nodiscard]] const QString& soucetvpytli() const { return hopperTotal_; }
  [[nodiscard]] const QString& rychlost() const { return speed_; }
  [[nodiscard]] const HopperDisplay& hopper(Channel channel) const { return hoppers_[settings::slotOf(channel)]; }
  [[nodiscard]] const QString& spustCaption() const { return spustCaption_; }
  [[nodiscard]] bool spustDown() const { return spustDown_; }
  [[nodiscard]] bool spustEnabled() const { return spustEnabled_; }
  // `spust` takes a click: while the port is open, and always to release a motor shown running.
  [[nodiscard]] bool spustClickable() const { return spustEnabled_ || spustDown_; }
  [[nodiscard]] bool sourcePickerEnabled() const { return sourcePickerEnabled_; }
  [[nodiscard]] bool noSourceWindowVisible() const { return noSourceWindowVisible_; }
  [[nodiscard]] QString resetMenuCaption(Channel channel) const;
  [[nodiscard]] bool blinking() const;

 private:
  // The start/stop action of `spust` in its present down state.
  void startOrStopMotor();
  void showNoSourceWindow();
  void resetHopperHighlights();
  void sendPendingSumReset();
  // A report whose counts are below the stored ones while the counting is not saved.
  bool countersWentBack(const link::ChannelValues& machineCounts) const;
  // Applies a held report once the held counting is saved: the restarted counters count from 0.
  void releaseHeldReport();
  QString currencyAmount(qint64 amount) const;

  settings::SettingsRecord& settings_;
  link::CommandSender& commands_;
  link::LinkState& link_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  Continuations continuations_;
  ScreenGeometry geometry_;

  CurrentCounting counting_;
  StopState stop_;
  Stopka prompt_;

  qint32 shownSum_ = 0;
  bool sumickaRed_ = false;
  QString hopperTotal_;
  QString speed_ = QStringLiteral("0");
  PerChannel<HopperDisplay> hoppers_;
  QString spustCaption_ = QStringLiteral("SPUSTIT\r\n F5");
  bool spustDown_ = false;
  bool spustEnabled_ = false;
  bool sourcePickerEnabled_ = true;
  bool noSourceWindowVisible_ = false;
  bool blinkPhase_ = false;
  bool overflowReported_ = false;
  bool sumResetPending_ = false;
  // The machine counts when the counting was saved; empty once new coins came.
  std::optional<link::ChannelValues> savedAt_;
  // The newest report while the counting is held after a counter restart: counts and sum base.
  struct HeldReport {
    link::ChannelValues counts{};
    qint32 sumBase = 0;
  };
  std::optional<HeldReport> heldReport_;

  std::unique_ptr<platform::Timer> speedTimer_;    // `x`, 1000 ms, always on
  std::unique_ptr<platform::Timer> deferredStop_;  // `odpocitani`, 1000 ms, one shot
  std::unique_ptr<platform::Timer> blinkTimer_;    // `blinkani`, 500 ms
};

}  // namespace zoren::counting
