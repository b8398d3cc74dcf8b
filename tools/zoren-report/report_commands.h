// The commands of zoren-report: the sum report and a stored count sheet of a program directory's
// counting table, written as PDF with the console's own report logic and renderer.
#pragma once

#include "reports/sum_report.h"

#include <QString>

#include <iosfwd>
#include <optional>

namespace zoren::tools {

inline constexpr int kWritten = 0;
inline constexpr int kTableProblem = 1;
inline constexpr int kUsageError = 2;

// Both commands refuse (kUsageError, before anything is written) a `pdfPath` that names a table
// or index file of `directory` or an existing file that is not a PDF.

// The sum report of the counting table in `directory` over `options`, written to `pdfPath`.
int runSums(const QString& directory, const reports::SumReportOptions& options, const QString& pdfPath,
            std::ostream& out, std::ostream& err);

// The count sheet in record `recordNumber` (1-based, record order) of the counting table in
// `directory`, or the newest one, printed with the console's settings and written to `pdfPath`.
int runCountSheet(const QString& directory, std::optional<int> recordNumber, const QString& pdfPath, std::ostream& out,
                  std::ostream& err);

}  // namespace zoren::tools
