// The current counting: what the console knows of the coins of one source counted since the last
// saved counting, derived from the machine's count reports. All counts and sums are signed 32-bit
// and checked: a result out of range raises IntegerOverflow and changes nothing.
#pragma once

#include "settings/channel.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace zoren::counting {

using settings::Channel;

// One channel's record, seven fields.
struct ChannelRecord {
  qint32 hopperFill = 0;      // pieces in the hopper now: machine count modulo capacity
  qint32 coinValue = 0;       // crowns per coin
  qint32 hopperCapacity = 0;  // pieces that fit into the hopper
  qint32 baselineCount = 0;   // machine count at the start of the current counting
  qint32 channelSum = 0;      // machine count × coin value
  qint32 hopperSum = 0;       // hopper fill × coin value
  qint32 machineCount = 0;    // the channel's counter as last reported

  friend bool operator==(const ChannelRecord&, const ChannelRecord&) = default;
};

template <typename T>
using PerChannel = std::array<T, 6>;  // indexed by settings::slotOf(channel)

// What a count report makes of the stored readings, computed before anything is changed.
struct CountResult {
  PerChannel<ChannelRecord> channels;  // with fill, channel sum and hopper sum recomputed
  PerChannel<int> fillPercent{};       // 0 … 99
  PerChannel<bool> fillKnown{};        // false for a channel whose capacity is 0
  qint32 hopperTotal = 0;              // sum of the hopper sums
  qint32 currentSum = 0;               // the sum to show
  qint32 totalPieces = 0;              // sum of the machine counts
};

struct CurrentCounting {
  PerChannel<ChannelRecord> channels{};
  // Full copies of the channel records taken when the motor was started from the console; used
  // only for channels with a correction flag.
  PerChannel<ChannelRecord> motorStartSnapshots{};
  bool correctionMode = false;
  PerChannel<bool> correctionFlags{};
  // A reset command restarted the channel's counter at the machine: its next fall is expected,
  // not a sign that the machine was switched off and on.
  PerChannel<bool> restartExpected{};
  qint32 sumBase = 0;
  qint32 totalPieces = 0;
  qint32 previousTotalPieces = 0;
  QString currency = QStringLiteral("Kč");

  ChannelRecord& operator[](Channel channel) { return channels[settings::slotOf(channel)]; }
  const ChannelRecord& operator[](Channel channel) const { return channels[settings::slotOf(channel)]; }
  [[nodiscard]] bool corrected(Channel channel) const { return correctionFlags[settings::slotOf(channel)]; }
  [[nodiscard]] const ChannelRecord& snapshot(Channel channel) const {
    return motorStartSnapshots[settings::slotOf(channel)];
  }
};

// Count processing: fills, sums and the current sum from the stored machine counts. In correction
// mode the sum is the console's own (from baselines and snapshots); otherwise the machine's money
// total less its sum base. A channel with capacity 0 keeps its fill unknown (0) and does not stop
// the others. Throws IntegerOverflow.
CountResult computeCountReport(const CurrentCounting& counting);

// The pieces of a channel in this counting: for a corrected channel snapshot count − snapshot
// baseline + machine count − snapshot fill, otherwise machine count − baseline. Throws
// IntegerOverflow.
qint32 piecesOf(const CurrentCounting& counting, Channel channel);

// The sum of the six channel sums as last computed. Throws IntegerOverflow.
qint32 moneyTotal(const CurrentCounting& counting);

}  // namespace zoren::counting
