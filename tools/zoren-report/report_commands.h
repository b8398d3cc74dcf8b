// The commands of zoren-report: the sum report and a stored count sheet of a program directory's
// counting table, written as PDF with the console's own report logic and renderer.
#pragma once

#include "reports/sum_report.h"

#include <QString>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zoren::tools {

inline constexpr int kWritten = 0;
inline constexpr int kTableProblem = 1;
inline constexpr int kUsageError = 2;

// Both commands refuse (kUsageError, before anything is written) a `pdfPath` that names a table
// or index file of `directory` or an existing file that is not a PDF.

// The sum report of the counting table in `directory` over `options`, written to `pdfPath`.
int runSums(const QString& directory, const reports::SumReportOptions& options, const QString& pdfPath,
            std::ostream& out, std::ostream& err);

// The sum report over the site's central database (`connection`: a libpq connection text or URI;
// the password as libpq finds it, e.g. in PGPASSWORD) for `consoles`, all when empty, written to
// `pdfPath`. kTableProblem when the server fails or knows no such console.
int runSiteSums(const std::string& connection, const std::vector<std::string>& consoles,
                const reports::SumReportOptions& options, const QString& pdfPath, std::ostream& out, std::ostream& err);

// The count sheet in record `recordNumber` (1-based, record order) of the counting table in
// `directory`, or the newest one, printed with the console's settings and written to `pdfPath`.
int runCountSheet(const QString& directory, std::optional<int> recordNumber, const QString& pdfPath, std::ostream& out,
                  std::ostream& err);

}  // namespace zoren::tools
