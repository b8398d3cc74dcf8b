/*
 * Composes the stop prompt's texts and geometry from the stop state. Headline and reason are
 * picked by overwriting in rising priority: full hopper, jammed feed, counted out, blocked track.
 * A neutral pair is used when no reason is known. Unless coins were counted out, each full hopper
 * then adds a reason line and an action. placeVertically reads the height compose sets, so compose
 * goes first.
 */
#include "counting/stopka.h"

#include <algorithm>

namespace zoren::counting {

bool Stopka::compose(const StopState& stop, const CurrentCounting& counting, const ScreenGeometry& geometry) {
  const QString currency = counting.currency;
  QString headline = QStringLiteral("PLNÝ ZÁSOBNÍK");
  if (stop.feedJammed) headline = QStringLiteral("VZPŘÍČENÍ MINCÍ V NÁSYPCE");
  if (stop.countedOut) headline = QStringLiteral("MINCE DOPOČÍTÁNY");
  if (stop.trackBlocked) headline = QStringLiteral("DRÁHA BLOKOVÁNA");

  QString reason = QStringLiteral("Vyprázdnit zásobník:");
  for (const Channel channel : settings::kChannels) {
    if (stop.isHopperFull(channel)) reason += QString::number(counting[channel].coinValue) + QLatin1Char(';');
  }
  // Full hoppers of values 5 and 20 give "Vyprázdnit zásobník:5;20;", then a space, the currency
  // and a full stop.
  reason += QLatin1Char(' ') + currency + QLatin1Char('.');
  if (stop.feedJammed) reason = QStringLiteral("Pokračujte v počítání.");
  if (stop.countedOut) reason = QStringLiteral("Uložit výsledky,\rči doplnit mince.");
  if (stop.trackBlocked) reason = QStringLiteral("Třídící dráha\rje blokována.");
  if (!stop.anyReason()) {
    headline = QStringLiteral("MOTOR ZASTAVEN");
    reason = QStringLiteral("Pokračujte v počítání,\rči uložte výsledky.");
  }

  QString actions;
  int fullCount = 0;
  if (!stop.countedOut) {
    for (const Channel channel : settings::kChannels) {
      if (!stop.isHopperFull(channel)) continue;
      const ChannelRecord& record = counting[channel];
      ++fullCount;
      // A fill of 12 asks to remove 12 in red; a fill of 40 with capacity 100 asks to send 60 in
      // blue. The last full hopper's colour wins.
      if (record.hopperFill < kRemoveBelow) {
        reason += QStringLiteral("\rOdeber a vrať zpátky\rdo zásobníku ") + QString::number(record.coinValue) +
                  QLatin1Char(':');
        actions += QStringLiteral("ODEBRAT:") + QString::number(record.hopperFill) + QStringLiteral(" ks\r");
        actionColour_ = ActionColour::Red;
      } else {
        reason += QStringLiteral("\rPošli přes třídící dráhu:");
        actions += QStringLiteral("POSLAT:") +
                   QString::number(static_cast<qint64>(record.hopperCapacity) - record.hopperFill) +
                   QStringLiteral(" ks\r");
        actionColour_ = ActionColour::Blue;
      }
    }
  }

  headline_ = headline;
  // One full hopper gives 160 pixels and each more adds 40; none gives 120.
  height_ = (fullCount - 1) * 40 + 160;
  if (reason_ != reason) reason_ = reason;
  if (actions_ != actions) actions_ = actions;
  left_ = geometry.countingPanelLeft + 10;
  // An unknown panel width of 0 gives -20, so the design width of 608 is kept.
  width_ = std::max(kDesignWidth, geometry.countingPanelWidth - 20);
  changed();
  return !stop.countedOut;
}

void Stopka::placeVertically(const StopState& stop, const ScreenGeometry& geometry, bool keepSourcePickerFree) {
  const bool atTheBottom = stop.countedOut || keepSourcePickerFree;
  // A 768-pixel screen and a height of 160 put the top at 588.
  top_ = atTheBottom ? geometry.screenHeight - height_ - 20 : geometry.countingPanelTop + 10;
  changed();
}

void Stopka::show() {
  visible_ = true;
  changed();
}

void Stopka::hide() {
  visible_ = false;
  changed();
}

}  // namespace zoren::counting
