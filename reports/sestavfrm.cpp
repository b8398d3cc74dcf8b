#include "reports/sestavfrm.h"

#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "reports/report_preview.h"
#include "storage/dataset.h"
#include "storage/messages.h"

#include <algorithm>

namespace zoren::reports {
namespace {

constexpr int kModalPollMs = 10;
constexpr int kDaysBefore = 30;

}  // namespace

Sestavfrm::Sestavfrm(storage::TDataSet& countingTable, platform::Scheduler& scheduler, platform::Dialogs& dialogs,
                     const QDate& programStart, QLocale locale)
    : table_(countingTable),
      scheduler_(scheduler),
      dialogs_(dialogs),
      locale_(std::move(locale)),
      oddata_(programStart.addDays(-kDaysBefore)),
      podatum_(programStart) {}

void Sestavfrm::showModal() {
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void Sestavfrm::Button2Click() {
  visible_ = false;
  changed();
}

void Sestavfrm::Button1Click() {
  std::optional<SumReport> report;
  try {
    report = buildSumReport(table_, options(), locale_, scheduler_.now());
  } catch (const storage::StorageError& error) {
    dialogs_.error(QStringLiteral("Sestavu nelze sestavit, tabulku počítání nelze přečíst:\r") +
                   QString::fromUtf8(error.what()));
    return;
  }
  if (!report) {
    dialogs_.inform(kEmptyCountingTable);
    return;
  }
  if (preview_) preview_->preview(report->document);
}

SumReportOptions Sestavfrm::options() const {
  SumReportOptions options;
  options.from = oddata_;
  options.to = podatum_;
  options.detail = detail_;
  options.pagePerSource = strankovat_;
  options.columns = sloupce_ ? koliksl_ : 1;
  return options;
}

void Sestavfrm::setOddata(const QDate& date) {
  oddata_ = date;
  changed();
}

void Sestavfrm::setPodatum(const QDate& date) {
  podatum_ = date;
  changed();
}

void Sestavfrm::setDetail(bool ticked) {
  detail_ = ticked;
  changed();
}

void Sestavfrm::setStrankovat(bool ticked) {
  strankovat_ = ticked;
  if (ticked) sloupce_ = false;
  changed();
}

void Sestavfrm::setSloupce(bool ticked) {
  sloupce_ = ticked;
  if (ticked) strankovat_ = false;
  changed();
}

void Sestavfrm::setKoliksl(int columns) {
  koliksl_ = std::clamp(columns, kMinColumns, kMaxColumns);
  changed();
}

QString Sestavfrm::sloupectext() const { return koliksl_ < 2 ? QStringLiteral("sloupce") : QStringLiteral("sloupců"); }

}  // namespace zoren::reports
