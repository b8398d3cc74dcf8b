#include "shell/central_corner.h"

#include "platform/scheduler.h"

namespace zoren::shell {

QString waitingEntries(std::uint64_t count) {
  const QString number = QString::number(count);
  if (count == 1) return number + QStringLiteral(" záznam čeká");
  if (count >= 2 && count <= 4) return number + QStringLiteral(" záznamy čekají");
  return number + QStringLiteral(" záznamů čeká");
}

CentralCorner::CentralCorner(platform::Scheduler& scheduler)
    : scheduler_(scheduler), timer_(scheduler.createTimer(kRefreshMs, [this] { refresh(); })) {
  timer_->setEnabled(false);
}

CentralCorner::~CentralCorner() = default;

void CentralCorner::follow(std::function<central::SenderStatus()> status) {
  status_ = std::move(status);
  timer_->setEnabled(static_cast<bool>(status_));
  refresh();
}

void CentralCorner::refresh() {
  if (!status_) {
    if (!visible_) return;
    visible_ = false;
    changed();
    return;
  }
  show(status_());
}

void CentralCorner::show(const central::SenderStatus& status) {
  using State = central::SenderStatus::State;
  QString text;
  QString toolTip;
  bool visible = status.state != State::off;
  if (visible) {
    QString when;
    if (status.lastSuccessMs) {
      const QDateTime moment = QDateTime::fromMSecsSinceEpoch(*status.lastSuccessMs).toLocalTime();
      const bool today = moment.date() == scheduler_.now().date();
      when = moment.toString(today ? QStringLiteral("H:mm") : QStringLiteral("d.M. H:mm"));
      toolTip = QStringLiteral("Naposledy přijato centrálou: ") + moment.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
    } else {
      toolTip = QStringLiteral("Centrála zatím nic nepřijala.");
    }
    const QString since = when.isEmpty() ? QString() : QStringLiteral(", naposledy ") + when;
    if (status.waiting > 0) {
      text = QStringLiteral("Centrála: ") + waitingEntries(status.waiting) + since;
    } else if (status.state == State::connected) {
      text = QStringLiteral("Centrála: spojeno") + (when.isEmpty() ? QString() : QStringLiteral(", ") + when);
    } else if (status.lastError.empty()) {
      text = QStringLiteral("Centrála: spojuje se");
    } else {
      text = QStringLiteral("Centrála: nedostupná") + since;
    }
    if (!status.lastError.empty()) toolTip += QLatin1Char('\n') + QString::fromStdString(status.lastError);
  }
  const bool connecting = status.state == State::away && status.lastError.empty() && status.waiting == 0;
  const bool warning = visible && !connecting && (status.state != State::connected || status.waiting > 0);
  if (visible == visible_ && text == text_ && toolTip == toolTip_ && warning == warning_) return;
  visible_ = visible;
  text_ = text;
  toolTip_ = toolTip;
  warning_ = warning;
  changed();
}

}  // namespace zoren::shell
