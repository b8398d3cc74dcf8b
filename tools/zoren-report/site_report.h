// The site's sum report: the countings the site's consoles sent to the central database, copied
// into a counting table of their own in a temporary folder and reported by the console's own sum
// report, so that groups, sums and layout are those of a console's report (sources grouped across
// consoles). Under the title, a line names the consoles included with the time of each one's last
// entry on the server.
#pragma once

#include "central/connection.h"
#include "reports/sum_report.h"
#include "storage/table_dataset.h"

#include <QLocale>

#include <string>
#include <vector>

namespace zoren::tools {

// The site's countings of `consoles` (every console of the site when empty) as a counting table
// in `folder` (ending in '/'), opened in `table` (closed, a dataset on the real disk) read-only in
// ZDROJ order, ready for reports::buildSumReport or streamSumReport; `options.notes` names the
// consoles. CentralError when the server fails or a console named is unknown to the site; the
// engine's errors when the folder cannot hold the table.
void openSiteCountingTable(central::Connection& connection, const std::vector<std::string>& consoles,
                           const QLocale& locale, const std::string& folder, storage::TTableDataset& table,
                           reports::SumReportOptions& options);

}  // namespace zoren::tools
