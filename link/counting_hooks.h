// What the line intake hands to the current counting: the count reports and motor reports, and
// the channel values that the machine's replies carry. The counting (the main window) implements
// it; the link does not know the counting otherwise.
#pragma once

#include "settings/channel.h"

#include <QtGlobal>

#include <array>

namespace zoren::link {

using ChannelValues = std::array<qint32, 6>;  // indexed U … Z

class CountingHooks {
 public:
  virtual ~CountingHooks() = default;

  // A valid count report: the six machine counts (U … Z) and the sum base, to be stored.
  virtual void storeCountReport(const ChannelValues& machineCounts, qint32 sumBase) = 0;
  // Runs once per valid count report, after it was stored and pending events ran.
  virtual void processCountReport() = 0;

  // "M1": the motor runs.
  virtual void motorReportedRunning() = 0;
  // "M0": the motor stopped; `reason` is the letter at position 3 (any character), or 0 when the
  // report is too short to carry one.
  virtual void motorReportedStopped(char reason) = 0;

  // The capacity and coin value replies, for the channel records.
  virtual void capacitiesReported(const ChannelValues& capacities) = 0;
  virtual void coinValuesReported(const ChannelValues& coinValues) = 0;
};

}  // namespace zoren::link
