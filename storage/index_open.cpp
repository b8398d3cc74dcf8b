// Finding, opening, creating and building the index files of a table.
#include "storage/index_open.h"

#include "storage/index_bulk_build.h"
#include "storage/messages.h"

#include <memory>
#include <vector>

namespace zoren::storage {
namespace {

const TFieldDef& keyField(const TTableFile& table, const std::string& name) {
  const int field = table.findField(name);
  if (field < 0) throw EIndexError(formatMessage(messages::kIndexUnknownField, {name}));
  return table.fieldDefs()[static_cast<std::size_t>(field)];
}

// Opens or creates the file; a platform failure becomes the index's own error.
std::unique_ptr<TIndexFile> obtainFile(FileSystem& fileSystem, const std::string& fileName, PagedFileMode mode) {
  try {
    return std::make_unique<TIndexFile>(fileSystem, fileName, mode);
  } catch (const EIndexError&) {
    throw;
  } catch (const StorageError&) {
    throw EIndexError(formatMessage(messages::kCannotOpenIndex, {upperCaseFileName(fileName)}));
  }
}

}  // namespace

void rebuildIndex(TIndexFile& index, TTableFile& table) {
  buildIndexBottomUp(index, table);
  index.sync();
}

TTableIndex& openIndex(TTableFile& table, const std::string& fileName, const std::string& keyFieldName, bool create,
                       OutOfStepIndex outOfStep) {
  if (TTableIndex* open = table.findIndex(upperCaseFileName(fileName))) return *open;

  FileSystem& fileSystem = table.fileSystem();
  const std::string upperName = upperCaseFileName(fileName);
  if (!fileSystem.exists(fileSystem.resolveCase(upperName))) create = true;

  std::unique_ptr<TIndexFile> index;
  if (create) {
    const TFieldDef& field = keyField(table, keyFieldName);
    index = obtainFile(fileSystem, fileName, PagedFileMode::Create);
    index->writeNewHeader(field.Offset(), field.Size(), field.FieldName());
    rebuildIndex(*index, table);
  } else {
    index = obtainFile(fileSystem, fileName, PagedFileMode::Open);
    const TFieldDef& field = keyField(table, index->keyExpression());
    index->setKeyField(field.Offset(), field.Size());
    if (outOfStep == OutOfStepIndex::Rebuild && index->countEntries() != table.recordCount()) {
      rebuildIndex(*index, table);
    }
  }
  TTableIndex& added = *index;
  table.addIndex(std::move(index));
  return added;
}

}  // namespace zoren::storage
