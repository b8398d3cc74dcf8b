/*
 * Computes fills, sums and the shown sum from a copy of the channel records, so an IntegerOverflow
 * thrown partway leaves the current counting untouched. In correction mode each channel adds its
 * own pieces × coin value to the sum. Otherwise each channel adds its channel sum, and the
 * machine's sum base is subtracted at the end.
 */
#include "counting/current_counting.h"

#include "common/checked_int.h"

namespace zoren::counting {

qint32 piecesOf(const CurrentCounting& counting, Channel channel) {
  const ChannelRecord& now = counting[channel];
  // An uncorrected channel's pieces: machine count 130 less baseline 100 gives 30.
  if (!counting.corrected(channel)) return checkedSub(now.machineCount, now.baselineCount);
  const ChannelRecord& snapshot = counting.snapshot(channel);
  // A corrected channel's pieces: snapshot count 50 − snapshot baseline 10 + current count 7 −
  // snapshot fill 5 gives 42.
  return checkedSub(checkedAdd(checkedSub(snapshot.machineCount, snapshot.baselineCount), now.machineCount),
                    snapshot.hopperFill);
}

CountResult computeCountReport(const CurrentCounting& counting) {
  CountResult result;
  result.channels = counting.channels;
  qint32 sum = 0;
  for (const Channel channel : settings::kChannels) {
    const std::size_t slot = settings::slotOf(channel);
    ChannelRecord& record = result.channels[slot];
    const qint32 count = record.machineCount;
    record.channelSum = checkedMul(count, record.coinValue);
    if (record.hopperCapacity != 0) {
      // The modulo is taken in 64 bits and then narrowed. Count 250 with capacity 100 gives fill
      // 50, shown as 50 %.
      record.hopperFill = checkedNarrow(static_cast<qint64>(count) % record.hopperCapacity);
      result.fillPercent[slot] =
          static_cast<int>(static_cast<double>(record.hopperFill) / record.hopperCapacity * 100.0);
      result.fillKnown[slot] = true;
    } else {
      record.hopperFill = 0;
    }
    record.hopperSum = checkedMul(record.hopperFill, record.coinValue);
    result.hopperTotal = checkedAdd(result.hopperTotal, record.hopperSum);

    sum = checkedAdd(
        sum, counting.correctionMode ? checkedMul(piecesOf(counting, channel), record.coinValue) : record.channelSum);
    result.totalPieces = checkedAdd(result.totalPieces, count);
  }
  // The sum base is subtracted only outside correction mode.
  result.currentSum = counting.correctionMode ? sum : checkedSub(sum, counting.sumBase);
  return result;
}

qint32 moneyTotal(const CurrentCounting& counting) {
  qint32 total = 0;
  // Adds the channel sums as last stored, without recomputing them.
  for (const ChannelRecord& record : counting.channels) total = checkedAdd(total, record.channelSum);
  return total;
}

}  // namespace zoren::counting
