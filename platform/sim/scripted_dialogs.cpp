/*
 * Answers each message box from a queue of scripted answers and records every box in shown_.
 * show() takes the front answer only when it fits the kind of box. It may let virtual time pass on
 * the scheduler while the box is "open", then returns the recorded answer.
 */
#include "platform/sim/scripted_dialogs.h"

#include "platform/scheduler.h"

#include <QStringList>

#include <stdexcept>

namespace zoren::platform {

void ScriptedDialogs::queueAnswer(DialogAnswer answer, int openForMs) { queued_.push_back({answer, openForMs}); }

DialogAnswer ScriptedDialogs::show(DialogIcon icon, const QString& text, DialogButtons buttons) {
  const bool isQuestion = buttons == DialogButtons::YesNo;
  // An Ok answer fits only a non-question box, and any other answer fits only a question. For
  // example, a queued Yes at the front does not fit an OK box, so that box closes with Ok and the
  // Yes stays queued.
  const bool frontFits = !queued_.empty() && (queued_.front().answer == DialogAnswer::Ok) != isQuestion;
  if (isQuestion && !frontFits) {
    throw std::logic_error("unexpected question: " + text.toStdString());
  }
  QueuedAnswer reply{DialogAnswer::Ok, 0};
  if (frontFits) {
    reply = queued_.front();
    queued_.pop_front();
  }
  // Recorded before it is held open, so that what runs meanwhile sees it already shown.
  shown_.push_back({icon, text, buttons, reply.answer});
  // An index, not a reference: boxes shown by events during wait() grow shown_ and may reallocate
  // it.
  const std::size_t index = shown_.size() - 1;
  if (reply.openForMs > 0) {
    if (scheduler_ == nullptr) throw std::logic_error("a delayed answer needs a scheduler");
    scheduler_->wait(reply.openForMs);
  }
  return shown_[index].answer;
}

QStringList ScriptedDialogs::texts() const {
  QStringList texts;
  for (const auto& dialog : shown_) texts << dialog.text;
  return texts;
}

}  // namespace zoren::platform
