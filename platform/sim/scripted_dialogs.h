// Message boxes answered by a script, for tests. Every box shown is recorded with its icon, text,
// buttons and the answer it got. A box may be held open for a while of virtual time, during which
// events keep running, as they do under a real modal box.
#pragma once

#include "platform/dialogs.h"

#include <QStringList>

#include <deque>
#include <vector>

namespace zoren::platform {

class Scheduler;

struct ShownDialog {
  DialogIcon icon;
  QString text;
  DialogButtons buttons;
  DialogAnswer answer;
};

class ScriptedDialogs final : public Dialogs {
 public:
  // `scheduler` lets virtual time pass while a box is held open; it may be null when no answer
  // is queued with a delay.
  explicit ScriptedDialogs(Scheduler* scheduler = nullptr) : scheduler_(scheduler) {}

  // Queues the answer for the next box that fits it: Yes or No for the next question, Ok for the
  // next OK box. The box stays open for `openForMs` of virtual time before it is answered.
  void queueAnswer(DialogAnswer answer, int openForMs = 0);

  // An OK box with no queued Ok answer is closed at once. A Yes/No box with no queued answer is a
  // fault of the test and throws std::logic_error naming the text.
  DialogAnswer show(DialogIcon icon, const QString& text, DialogButtons buttons) override;

  [[nodiscard]] const std::vector<ShownDialog>& shown() const { return shown_; }
  // The texts of the boxes shown so far, in order.
  [[nodiscard]] QStringList texts() const;

 private:
  struct QueuedAnswer {
    DialogAnswer answer;
    int openForMs;
  };

  Scheduler* scheduler_;
  std::deque<QueuedAnswer> queued_;
  std::vector<ShownDialog> shown_;
};

}  // namespace zoren::platform
