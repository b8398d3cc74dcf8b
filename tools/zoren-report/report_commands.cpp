#include "tools/zoren-report/report_commands.h"

#include "central/connection.h"
#include "common/checked_int.h"
#include "platform/qt/qt_settings_store.h"
#include "records/table_fields.h"
#include "records/tables.h"
#include "reports/count_sheet.h"
#include "reports/count_sheet_document.h"
#include "reports/report_renderer.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"
#include "storage/table_registry.h"
#include "tools/zoren-report/index_folder_disk.h"
#include "tools/zoren-report/site_report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <ostream>

namespace zoren::tools {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// The counting table of `directory`, opened to be read only. It is never created: a missing
// table is an error. With `byZdroj` it is ordered by its ZDROJ index, which the table's
// registry decides where to find.
void openCountingTable(storage::TTableDataset& table, const QString& directory, bool byZdroj) {
  std::string folder = QDir(directory).absolutePath().toStdString();
  if (!folder.ends_with('/')) folder += '/';
  records::configureCountingTable(table, folder);
  table.setOpenMode(storage::TOpenMode::omNormal);
  table.setReadOnly(true);
  if (!byZdroj) table.clearIndexes();
  table.Open();
  if (byZdroj) table.setIndexName(records::counting_table::kIndex);
}

// The files of the console's program directory that a PDF may never replace, there or not.
constexpr std::array kProgramDirectoryFiles = {
    records::counting_table::kFile,     records::counting_table::kIndexFile, records::sources_table::kFile,
    records::sources_table::kIndexFile, records::workers_table::kFile,       records::workers_table::kIndexFile,
};

bool isProgramDirectoryFile(const QString& directory, const QFileInfo& pdf) {
  if (directory.isEmpty()) return false;
  if (pdf.absoluteDir().canonicalPath() != QDir(directory).canonicalPath()) return false;
  return std::any_of(kProgramDirectoryFiles.begin(), kProgramDirectoryFiles.end(), [&](const char* name) {
    return pdf.fileName().compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0;
  });
}

bool isPdf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

// Refuses, before anything is written, a PDF path that names a table or index file of the
// program directory (in any case of its name, there or not) or an existing file that is not a
// PDF: replacing it with the report would lose it.
bool pdfPathRefused(const QString& directory, const QString& pdfPath, std::ostream& err) {
  const QFileInfo pdf(pdfPath);
  const char* why = nullptr;
  if (isProgramDirectoryFile(directory, pdf)) {
    why = "it is a table or index file of the program directory";
  } else if (pdf.exists() && !isPdf(pdfPath)) {
    why = "it is an existing file that is not a PDF";
  }
  if (why == nullptr) return false;
  err << "zoren-report: refusing to write the PDF to " << utf8(pdf.absoluteFilePath()) << ": " << why << "\n";
  return true;
}

int pdfFailure(const QString& error, std::ostream& err) {
  err << "zoren-report: " << utf8(error) << "\n";
  return kTableProblem;
}

int pdfWritten(const QString& pdfPath, std::size_t pages, std::ostream& out) {
  out << "zoren-report: " << utf8(pdfPath) << " written, " << pages << (pages == 1 ? " page\n" : " pages\n");
  return kWritten;
}

int written(const reports::Document& document, const QString& pdfPath, std::ostream& out, std::ostream& err) {
  QString error;
  if (!reports::writePdf(document, pdfPath, error)) return pdfFailure(error, err);
  return pdfWritten(pdfPath, document.pages.size(), out);
}

// The sum report of `table` (open, in ZDROJ order), each page drawn into the PDF as it fills, so
// that its detail lines take no more memory however many countings the table holds. A storage
// error passes on to the caller, which names the table.
int writtenSumReport(storage::TDataSet& table, const reports::SumReportOptions& options, const QString& pdfPath,
                     std::ostream& out, std::ostream& err) {
  reports::PdfPageWriter pdf(pdfPath);
  QString error;
  if (!pdf.open(error)) return pdfFailure(error, err);
  if (!reports::streamSumReport(table, options, QLocale::system(), QDateTime::currentDateTime(), pdf)) {
    err << "zoren-report: the counting table holds no record; nothing written\n";
    return kTableProblem;
  }
  if (!pdf.commit(error)) return pdfFailure(error, err);
  return pdfWritten(pdfPath, static_cast<std::size_t>(pdf.pageCount()), out);
}

int tableFailure(const QString& directory, const storage::StorageError& error, std::ostream& err) {
  err << "zoren-report: the counting table in " << utf8(QDir(directory).absolutePath())
      << " cannot be read: " << error.what() << "\n";
  return kTableProblem;
}

bool isCountSheet(const storage::TDataSet& table) {
  return QString::fromStdString(table.FieldByName(records::counting_table::kZdroj).AsString()) ==
         reports::kCountSheetSource;
}

}  // namespace

int runSums(const QString& directory, const reports::SumReportOptions& options, const QString& pdfPath,
            std::ostream& out, std::ostream& err) {
  if (pdfPathRefused(directory, pdfPath, err)) return kUsageError;
  // The ZDROJ index is built anew in a folder of this run (see IndexFolderDisk).
  const QTemporaryDir indexFolder;
  if (!indexFolder.isValid()) {
    err << "zoren-report: no temporary folder for the index of the counting table: " << utf8(indexFolder.errorString())
        << "\n";
    return kTableProblem;
  }
  IndexFolderDisk disk(indexFolder.path().toStdString() + "/");
  storage::TTableRegistry registry(disk, storage::systemClock());
  storage::TTableDataset table(registry);
  try {
    openCountingTable(table, directory, true);
    return writtenSumReport(table, options, pdfPath, out, err);
  } catch (const storage::StorageError& error) {
    return tableFailure(directory, error, err);
  }
}

int runSiteSums(const std::string& connection, const std::vector<std::string>& consoles,
                const reports::SumReportOptions& options, const QString& pdfPath, std::ostream& out,
                std::ostream& err) {
  // No program directory: only an existing file that is not a PDF is refused.
  if (pdfPathRefused(QString(), pdfPath, err)) return kUsageError;
  const QTemporaryDir folder;
  if (!folder.isValid()) {
    err << "zoren-report: no temporary folder for the site's counting table: " << utf8(folder.errorString()) << "\n";
    return kTableProblem;
  }
  storage::TTableRegistry registry(storage::diskFileSystem(), storage::systemClock());
  storage::TTableDataset table(registry);
  reports::SumReportOptions siteOptions = options;
  try {
    central::CentralConfig config;
    config.enabled = true;
    config.connection = connection;
    central::Connection server(config);
    openSiteCountingTable(server, consoles, QLocale::system(), folder.path().toStdString() + "/", table, siteOptions);
    return writtenSumReport(table, siteOptions, pdfPath, out, err);
  } catch (const central::CentralError& error) {
    err << "zoren-report: " << error.what() << "\n";
    return kTableProblem;
  } catch (const storage::StorageError& error) {
    err << "zoren-report: the site's countings cannot be put in a table in " << utf8(folder.path()) << ": "
        << error.what() << "\n";
    return kTableProblem;
  }
}

int runCountSheet(const QString& directory, std::optional<int> recordNumber, const QString& pdfPath, std::ostream& out,
                  std::ostream& err) {
  if (pdfPathRefused(directory, pdfPath, err)) return kUsageError;
  storage::TTableDataset table;
  reports::CountSheetRecord sheet;
  try {
    openCountingTable(table, directory, false);
    if (recordNumber) {
      if (*recordNumber < 1 || *recordNumber > table.RecordCount()) {
        err << "zoren-report: the counting table has no record " << *recordNumber << "\n";
        return kTableProblem;
      }
      table.setRecNo(*recordNumber);
      if (table.RecNo() != *recordNumber || !isCountSheet(table)) {
        err << "zoren-report: record " << *recordNumber << " is not a count sheet\n";
        return kTableProblem;
      }
    } else {
      table.Last();
      while (!table.IsEmpty() && !table.Bof() && !isCountSheet(table)) table.Prior();
      if (table.IsEmpty() || !isCountSheet(table)) {
        err << "zoren-report: the counting table holds no count sheet\n";
        return kTableProblem;
      }
    }
    sheet = reports::readCountSheet(table);
  } catch (const storage::StorageError& error) {
    return tableFailure(directory, error, err);
  } catch (const IntegerOverflow& overflow) {
    err << "zoren-report: the count sheet holds a number beyond the 32-bit range: " << overflow.what() << "\n";
    return kTableProblem;
  }
  settings::SettingsRecord settingsRecord;
  platform::QtSettingsStore store;
  settings::restoreSettings(settingsRecord, store);
  const reports::CountSheetHeading heading{settingsRecord.text(settings::Setting::firma),
                                           settingsRecord.text(settings::Setting::cislouctu),
                                           settingsRecord.text(settings::Setting::mena)};
  return written(reports::countSheetDocument(sheet, heading, QLocale::system(), QDateTime::currentDateTime()), pdfPath,
                 out, err);
}

}  // namespace zoren::tools
