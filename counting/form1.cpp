/*
 * Holds the counting window's constructor, the input setters, the source picker hooks, the speed
 * tick and the caption helpers. Each method that changes what is shown ends in changed(), so the
 * display is redrawn.
 */
#include "counting/form1.h"

#include "platform/scheduler.h"

namespace zoren::counting {

Form1::Form1(settings::SettingsRecord& settings, link::CommandSender& commands, link::LinkState& link,
             platform::Scheduler& scheduler, platform::Dialogs& dialogs)
    : settings_(settings), commands_(commands), link_(link), scheduler_(scheduler), dialogs_(dialogs) {
  // Only the speed timer is enabled here. The deferred stop and blink timers stay off until the
  // stop handling turns them on.
  speedTimer_ = scheduler_.createTimer(1000, [this] { xTimer(); });
  deferredStop_ = scheduler_.createTimer(1000, [this] { odpocitaniTimer(); });
  blinkTimer_ = scheduler_.createTimer(500, [this] { blinkaniTimer(); });
  speedTimer_->setEnabled(true);
}

Form1::~Form1() = default;

void Form1::setInputs(const CountingInputs& inputs) {
  inputs_ = inputs;
  changed();
}

void Form1::startFreshInputs(const QDate& today) {
  inputs_.note.clear();
  inputs_.banknotes = QStringLiteral("0");
  inputs_.inventory = QStringLiteral("0");
  inputs_.collectionDate = today;
  changed();
}

void Form1::enableSourcePicker() {
  sourcePickerEnabled_ = true;
  changed();
}

void Form1::focusSourcePicker() {
  // The hook may be empty; then the call does nothing.
  if (continuations_.focusSourcePicker) continuations_.focusSourcePicker();
}

void Form1::xTimer() {
  // Pieces counted since the previous one-second tick, times 60: totals of 1200 then 1250 give
  // 3000. The arithmetic is done in 64 bits.
  speed_ = QString::number((static_cast<qint64>(counting_.totalPieces) - counting_.previousTotalPieces) * 60);
  counting_.previousTotalPieces = counting_.totalPieces;
  changed();
}

QString Form1::resetMenuCaption(Channel channel) const {
  // Coin value 20 with currency "Kč" gives "Reset šachty: 20,- Kč".
  return QStringLiteral("Reset šachty: ") + QString::number(counting_[channel].coinValue) + QStringLiteral(",- ") +
         counting_.currency;
}

QString Form1::currencyAmount(qint64 amount) const {
  return QString::number(amount) + QLatin1Char(' ') + counting_.currency;
}

}  // namespace zoren::counting
