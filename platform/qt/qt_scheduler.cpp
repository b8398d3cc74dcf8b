/*
 * Runs the scheduler on Qt's event loop: timers wrap a QTimer, posted tasks are single-shot
 * timers, and wait runs a local event loop so events keep being handled.
 */
#include "platform/qt/qt_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace zoren::platform {
namespace {

class QtTimer final : public Timer {
 public:
  QtTimer(int intervalMs, std::function<void()> onTimeout) : onTimeout_(std::move(onTimeout)) {
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
  }

  void setInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  [[nodiscard]] int interval() const override { return timer_.interval(); }
  void setEnabled(bool enabled) override {
    // Skips calling start() on a running timer, which would restart its countdown.
    if (enabled == timer_.isActive()) return;
    if (enabled) {
      timer_.start();
    } else {
      timer_.stop();
    }
  }
  [[nodiscard]] bool enabled() const override { return timer_.isActive(); }

 private:
  // A tick that comes while the handler lets events run is dropped, so a handler never runs
  // inside itself.
  void fire() {
    if (running_) return;
    running_ = true;
    // The guard clears running_ on every exit, a throwing handler included, so later ticks run
    // again.
    const struct ClearRunning {
      bool& running;
      ~ClearRunning() { running = false; }
    } clearRunning{running_};
    onTimeout_();
  }

  QTimer timer_;
  std::function<void()> onTimeout_;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<Timer> QtScheduler::createTimer(int intervalMs, std::function<void()> onTimeout) {
  return std::make_unique<QtTimer>(intervalMs, std::move(onTimeout));
}

void QtScheduler::post(std::function<void()> task, int delayMs) {
  // The application object is the context, so the task runs in its thread and is dropped if that
  // object goes first.
  QTimer::singleShot(delayMs, QCoreApplication::instance(), std::move(task));
}

void QtScheduler::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtScheduler::wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  // Returns once the single shot quits the loop; timers and input are handled meanwhile.
  loop.exec();
}

QDateTime QtScheduler::now() const { return QDateTime::currentDateTime(); }

}  // namespace zoren::platform
