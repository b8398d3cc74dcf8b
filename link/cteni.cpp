/*
 * Drives the start-up query window from one scheduler timer. Each tick advances the progress,
 * notifies observers, runs pending events and sends the query for the new progress. The tick past
 * 90 stops the timer and clears visible_, which ends the wait loop in showModal.
 */
#include "link/cteni.h"

#include "link/command_sender.h"
#include "link/commands.h"
#include "platform/scheduler.h"

namespace zoren::link {
namespace {

constexpr int kProgressStep = 10;
constexpr int kLastQueryProgress = 90;
// How often the modal loop looks whether the window has closed.
constexpr int kModalPollMs = 10;

}  // namespace

Cteni::Cteni(CommandSender& commands, platform::Scheduler& scheduler) : commands_(commands), scheduler_(scheduler) {
  cekani_ = scheduler_.createTimer(kTickMs, [this] { cekaniTimer(); });
}

Cteni::~Cteni() = default;

bool Cteni::cekaniEnabled() const { return cekani_->enabled(); }

void Cteni::showModal() {
  cekani_->setEnabled(true);
  progress_ = 0;
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void Cteni::cekaniTimer() {
  progress_ += kProgressStep;
  changed();
  scheduler_.processEvents();
  if (progress_ > kLastQueryProgress) {
    cekani_->setEnabled(false);
    progress_ = 0;
    visible_ = false;
    changed();
  }
  // Progress 30 sends index 30 / 10 − 1 = 2. On the closing tick the progress is already back at
  // 0, so nothing goes out.
  if (progress_ >= kProgressStep && progress_ <= kLastQueryProgress) {
    const auto& queries = commands::startUpQueries();
    commands_.SendCommand(queries[static_cast<std::size_t>(progress_ / kProgressStep - 1)]);
  }
}

}  // namespace zoren::link
