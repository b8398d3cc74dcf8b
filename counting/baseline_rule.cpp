#include "counting/baseline_rule.h"

#include "counting/current_counting.h"

namespace zoren::counting {

void applyResetToBaselines(CurrentCounting& counting, const link::ResetTarget& target) {
  if (target.allChannels) {
    for (ChannelRecord& record : counting.channels) record.baselineCount = 0;
    counting.restartExpected.fill(true);
  } else if (target.channel) {
    counting[*target.channel].baselineCount = 0;
    counting.restartExpected[settings::slotOf(*target.channel)] = true;
  }
}

void connectBaselineRule(link::CommandSender& commands, CurrentCounting& counting) {
  commands.onReset([&counting](const link::ResetTarget& target) { applyResetToBaselines(counting, target); });
}

}  // namespace zoren::counting
