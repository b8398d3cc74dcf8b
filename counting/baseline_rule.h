// The baselines of reset channels: a reset command restarts counters at the machine, so the
// channels it restarts count their next pieces from 0. SendCommand reports every such command
// (see link/command_sender.h), also while the port is closed; this is where the counting hears of
// it. The sum reset "R=S" restarts no counter and moves no baseline.
#pragma once

#include "link/command_sender.h"

namespace zoren::counting {

struct CurrentCounting;

// After: the baseline count of every channel `target` restarts is 0 and its fall is expected; the
// others are unchanged.
void applyResetToBaselines(CurrentCounting& counting, const link::ResetTarget& target);

// Makes `commands` apply the rule to `counting` after every reset command. Both must outlive the
// connection; it replaces any earlier reset listener of `commands`.
void connectBaselineRule(link::CommandSender& commands, CurrentCounting& counting);

}  // namespace zoren::counting
