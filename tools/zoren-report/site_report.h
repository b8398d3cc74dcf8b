// The site's sum report: the countings the site's consoles sent to the central database, copied
// into a counting table of their own in a temporary folder and reported by the console's own sum
// report, so that groups, sums and layout are those of a console's report (sources grouped across
// consoles). Under the title, a line names the consoles included with the time of each one's last
// entry on the server.
#pragma once

#include "central/connection.h"
#include "reports/sum_report.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <string>
#include <vector>

namespace zoren::tools {

// `consoles` empty: every console of the site. `folder` (ending in '/') receives the table and its
// index. CentralError when the server fails or a console named is unknown to the site; the
// engine's errors when the folder cannot hold the table.
std::optional<reports::SumReport> buildSiteSumReport(central::Connection& connection,
                                                     const std::vector<std::string>& consoles,
                                                     reports::SumReportOptions options, const QLocale& locale,
                                                     const QDateTime& printedAt, const std::string& folder);

}  // namespace zoren::tools
