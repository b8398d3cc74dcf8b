// info, dump, check and reindex over the storage engine.
#include "tools/zoren-dbf/commands.h"

#include "storage/common.h"
#include "storage/index_check.h"
#include "storage/index_cursor.h"
#include "storage/index_open.h"
#include "storage/messages.h"
#include "storage/table_file.h"
#include "tools/zoren-dbf/csv.h"

#include <iomanip>
#include <memory>
#include <vector>

namespace zoren::tools {
namespace {

using storage::TTableFile;

std::unique_ptr<TTableFile> openTable(storage::FileSystem& fs, const std::string& path) {
  return std::make_unique<TTableFile>(fs, storage::systemClock(), storage::normaliseTableName(path),
                                      storage::PagedFileMode::Open, false, true);
}

// Opens an existing index for table; a missing file is an error here, never created.
storage::TIndexFile& openExistingIndex(storage::FileSystem& fs, TTableFile& table, const std::string& path) {
  const std::string name = storage::upperCaseFileName(path);
  if (!fs.exists(fs.resolveCase(name))) {
    throw storage::EIndexError(storage::formatMessage(storage::messages::kCannotOpenIndex, {name}));
  }
  return dynamic_cast<storage::TIndexFile&>(
      storage::openIndex(table, path, "", false, storage::OutOfStepIndex::OpenAsItIs));
}

// The key field an existing index file names in its header.
std::string keyExpressionOf(storage::FileSystem& fs, const std::string& path) {
  storage::TPagedFile file(fs, path, storage::PagedFileMode::Open, false, true);
  file.setHeaderSize(storage::kIndexHeaderSize);
  return storage::TIndexHeader::decode(file.header(), file.fileName()).keyExpression;
}

int currentYear() { return storage::systemClock().today().year; }

void writeRecord(const TTableFile& table, std::span<const std::uint8_t> record, std::ostream& out) {
  out << (record[0] == storage::kDeletedRecord ? "*" : "");
  for (const storage::TFieldDef& def : table.fieldDefs()) {
    out << ',' << csvField(fieldText(def, record, currentYear()));
  }
  out << '\n';
}

}  // namespace

std::string indexPath(const std::string& tablePath, const std::string& indexName) {
  std::string path = indexName.find('/') == std::string::npos ? storage::folderOf(tablePath) + indexName : indexName;
  if (storage::fileNameOf(path).find('.') == std::string::npos) path += ".NDX";
  return path;
}

int runInfo(storage::FileSystem& fs, const std::string& tablePath, std::ostream& out) {
  auto table = openTable(fs, tablePath);
  const auto header = table->header();
  out << "File:           " << table->fileName() << '\n';
  if (!table->hasFieldList()) {
    out << "The file has no header yet (an empty table file).\n";
    return 0;
  }
  out << "Version:        0x" << std::hex << std::setw(2) << std::setfill('0') << int{header[0]} << std::dec
      << std::setfill(' ') << " (level " << table->level() << ")\n";
  out << "Last update:    " << std::setw(4) << std::setfill('0') << 1900 + header[1] << '-' << std::setw(2)
      << int{header[2]} << '-' << std::setw(2) << int{header[3]} << std::setfill(' ') << '\n';
  out << "Records:        " << table->recordCount() << " (the header says " << storage::getLE32(header, 4) << ")\n";
  out << "Header length:  " << table->headerLength() << '\n';
  out << "Record length:  " << table->recordLength() << '\n';
  out << "Fields:         " << table->fieldDefs().size() << '\n';
  out << "  #  Name        Type  Length  Decimals  Offset\n";
  int number = 0;
  for (const storage::TFieldDef& def : table->fieldDefs()) {
    const char letter = def.NativeFieldType() == 0 ? '?' : def.NativeFieldType();
    out << std::setw(3) << ++number << "  " << std::left << std::setw(10) << def.FieldName() << "  " << std::setw(4)
        << letter << "  " << std::right << std::setw(6) << def.Size() << "  " << std::setw(8) << def.Prec() << "  "
        << std::setw(6) << def.Offset() << '\n';
  }
  return 0;
}

int runDump(storage::FileSystem& fs, const std::string& tablePath, const std::optional<std::string>& indexName,
            std::ostream& out, std::ostream& err) {
  auto table = openTable(fs, tablePath);
  out << "deleted";
  for (const storage::TFieldDef& def : table->fieldDefs()) out << ',' << csvField(def.FieldName());
  out << '\n';
  if (!table->hasFieldList()) return 0;

  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
  const std::int32_t count = table->recordCount();
  if (!indexName) {
    for (std::int32_t r = 1; r <= count; ++r) {
      table->readRecord(r, record);
      writeRecord(*table, record, out);
    }
    return 0;
  }
  storage::TIndexFile& index = openExistingIndex(fs, *table, indexPath(tablePath, *indexName));
  storage::TIndexCursor cursor(index);
  int status = 0;
  while (cursor.next()) {
    const std::int32_t r = cursor.recordNumber();
    if (r < 1 || r > count) {
      err << "zoren-dbf: the index names record " << r << ", which the table does not have\n";
      status = 1;
      continue;
    }
    table->readRecord(r, record);
    writeRecord(*table, record, out);
  }
  return status;
}

int runCheck(storage::FileSystem& fs, const std::string& tablePath, const std::string& indexName, std::ostream& out,
             std::ostream& err) {
  auto table = openTable(fs, tablePath);
  const std::string path = indexPath(tablePath, indexName);
  storage::TIndexFile& index = openExistingIndex(fs, *table, path);
  const storage::IndexCheckResult result = storage::checkIndexAgainstTable(index, *table);
  for (const std::string& problem : result.problems) err << index.fileName() << ": " << problem << '\n';
  if (!result.ok()) {
    out << index.fileName() << ": " << result.problems.size() << " problem(s) found\n";
    return 1;
  }
  out << index.fileName() << ": OK, " << result.entries.size() << " entries for " << table->recordCount()
      << " records, key " << index.keyExpression() << ", " << index.levelCount() << " level(s)\n";
  return 0;
}

int runReindex(storage::FileSystem& fs, const std::string& tablePath, const std::string& indexName,
               const std::optional<std::string>& keyField, std::ostream& out, std::ostream& err) {
  auto table = openTable(fs, tablePath);
  const std::string path = indexPath(tablePath, indexName);
  std::string key;
  if (keyField) {
    key = *keyField;
  } else if (fs.exists(fs.resolveCase(storage::upperCaseFileName(path)))) {
    key = keyExpressionOf(fs, path);
  } else {
    err << "zoren-dbf: " << storage::upperCaseFileName(path)
        << " does not exist; name its key field with --key FIELD\n";
    return 1;
  }
  auto& index = dynamic_cast<storage::TIndexFile&>(storage::openIndex(*table, path, key, true));
  out << index.fileName() << ": rebuilt, " << table->recordCount() << " records, key " << index.keyExpression() << '\n';
  return 0;
}

}  // namespace zoren::tools
