#include "counting/baseline_rule.h"

#include "counting/current_counting.h"

namespace zoren::counting {

void applyResetToBaselines(CurrentCounting& counting, const link::ResetTarget& target) {
  if (target.allChannels) {
    for (ChannelRecord& record : counting.channels) record.baselineCount = 0;
  } else if (target.channel) {
    counting[*target.channel].baselineCount = 0;
  }
}

void connectBaselineRule(link::CommandSender& commands, CurrentCounting& counting) {
  commands.onReset([&counting](const link::ResetTarget& target) { applyResetToBaselines(counting, target); });
}

}  // namespace zoren::counting
