// TTableDataset: the dataset over one table file and its index files.
//
// It ties the dataset layer (TDataSet) to a TTableFile: rows are records, the cursor walks in
// record order or in the key order of the index named by IndexName, hidden rows are the deleted
// ones (unless ShowDeleted) and those the filter event refuses. An index entry that names no
// record of the table is the index's damage (EIndexError), never the end of the rows. Text fields are stored in code
// page 852 and offered in UTF-8 (OnTranslate replaces that conversion).
//
// Paths: the table lives in the full folder composed from FilePath and the program directory
// (an absolute FilePath is taken as given, any other, the empty one included, is appended to
// the program directory), always with a trailing "/". "\" in FilePath is read as "/". The case
// of the folder is kept: only file names are matched without regard to case.
#pragma once

#include "storage/dataset.h"
#include "storage/table_file.h"
#include "storage/table_registry.h"
#include "storage/write_observer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zoren::storage {

enum class TOpenMode { omNormal, omAutoCreate, omTemporary };
enum class TStorage { stoMemory, stoAuto, stoFile };

// One index opened with the table: the index file's name (kept in upper case, without
// extension) and the key field. An empty IndexFile takes the SortField's name.
struct TIndexDef {
  std::string IndexFile;
  std::string SortField;
};

class TTableDataset : public TDataSet {
 public:
  explicit TTableDataset(TTableRegistry& registry = TTableRegistry::global());
  ~TTableDataset() override;

  // Informational; setting the version has no effect.
  const std::string& Version() const { return version_; }
  void setVersion(const std::string&) {}
  std::string ComponentInfo() const;

  const std::vector<TIndexDef>& Indexes() const { return indexes_; }
  void addIndex(const std::string& indexFile, const std::string& sortField);
  void clearIndexes() { indexes_.clear(); }

  const std::string& IndexName() const { return indexName_; }
  // While open: switches the order at once, staying on the same record; a name that matches no
  // open index file gives record order, without an error.
  void setIndexName(const std::string& name);

  TOpenMode OpenMode() const { return openMode_; }
  void setOpenMode(TOpenMode mode) { openMode_ = mode; }
  TStorage Storage() const { return storage_; }
  void setStorage(TStorage storage) { storage_ = storage; }

  // The table's file name; assigning a path keeps its file name and turns its folder into
  // FilePath (relative to the program directory, empty when it is the program directory).
  // Only while closed.
  const std::string& TableName() const { return tableName_; }
  void setTableName(const std::string& name);
  const std::string& FilePath() const { return filePath_; }
  void setFilePath(const std::string& path);
  // The folder that a relative FilePath starts from (the directory of the program).
  const std::string& ProgramDirectory() const { return programDirectory_; }
  // The file system and clock this dataset opens its files through.
  TTableRegistry& Registry() const { return registry_; }
  void setProgramDirectory(const std::string& directory);

  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);
  bool ShowDeleted() const { return showDeleted_; }
  void setShowDeleted(bool show);

  // Durability. By default every Post and Delete waits until the record, the header with the
  // new record count and the index files are on the disk. Bulk work (a copy) defers that: its
  // posts neither rewrite the header nor wait, and Close does both once. Its appended rows are
  // held back and written a block at a time (TTableFile::setAppendsHeld): a failed block is lost
  // whole, so bulk work is redone as a whole when it fails.
  bool DeferSync() const { return deferSync_; }
  void setDeferSync(bool defer);

  // Told of every record Post and Delete write (see write_observer.h); null for none. Block
  // copies (CopyRecordsTo) write into their target without it.
  void setWriteObserver(TWriteObserver* observer) { writeObserver_ = observer; }

  // After Open: set when the table file was found cut short (its header claimed more records
  // than it holds; the dataset offers the whole records that are there). Nothing has been
  // written to the table yet when Open returns, so the caller can tell the operator before the
  // next header write corrects the count. Empty while closed.
  const std::optional<MissingRecords>& MissingRecordsOnOpen() const { return missingRecords_; }

  // Replaces the code-page conversion of text fields: (text, toFile) -> converted text.
  std::function<std::string(std::string_view, bool toFile)> OnTranslate;

  // The full folder (absolute, trailing "/") and the table file's path.
  std::string fullFolder() const;
  std::string tableFilePath() const;

  // Creates (or empties) the table file with the given descriptors, else the dataset's field
  // definitions, else its persistent data fields, and builds each index file anew. The dataset
  // must be closed and stays closed.
  void CreateTable();
  void CreateTable(const TFieldDefs& defs);

  // Bulk copy (backup, export): creates target's table (target closed, its name set) with this
  // table's field list, opens it and appends every record this dataset shows (deleted ones only
  // with ShowDeleted, and while Filtered only those OnFilterRecord accepts) in record order: the
  // records' bytes are copied whole, read and written a block at a time; they reach the disk with
  // one sync when target is closed. progress(done, total) is called after each block. keep, when
  // given, is asked about each of those records too (the fields read the record meanwhile); the
  // records it refuses stay out. copied, when given, is told the number of each record copied.
  // This dataset must be open; its place does not change.
  void CopyRecordsTo(TTableDataset& target, const std::function<void(std::int32_t, std::int32_t)>& progress,
                     const std::function<bool()>& keep = {}, const std::function<void(std::int32_t)>& copied = {});

  // The table's field list as the engine holds it; null while closed.
  const TFieldDefs* TableFieldDefs() const;

  bool CanModify() const override { return !readOnly_; }

  // Text conversion of the translation hook (or code page 852 without one).
  std::string translate(std::string_view text, bool toFile) const;

 protected:
  void internalOpen() override;
  void internalClose() override;
  void internalDiscard() override;
  void internalFirst() override;
  void internalLast() override;
  GetResult getRecord(DataRow& row, GetMode mode) override;
  void internalInitRecord(DataRow& row) override;
  void internalPost(DataRow& row, bool inserting) override;
  void internalDelete(DataRow& row) override;
  void internalGotoBookmark(const TBookmark& bookmark) override;
  std::int32_t cursorRecordCount() override;
  std::int32_t cursorSequentialNumber(const DataRow& row) override;
  void cursorSetSequentialNumber(std::int32_t n) override;
  FieldValue readFieldData(const TField& field, const DataRow& row) const override;
  void writeFieldData(const TField& field, DataRow& row, const FieldValue& value) override;

 private:
  void requireClosed() const;
  void openIndexes();
  void applyIndexName();
  // In index order, an entry on record r (0 or more): EIndexError unless r is a record of the table.
  void requireIndexedRecord(std::int32_t r);
  // Runs write (the table write of record, whose new bytes are newRecord) between the write
  // observer's calls.
  template <typename Write>
  void observed(std::int32_t record, std::span<const std::uint8_t> newRecord, bool appending, Write write);
  std::string indexFilePath(const std::string& name) const;

  TTableRegistry& registry_;
  std::string version_ = "1.0";
  std::vector<TIndexDef> indexes_;
  std::string indexName_;
  TOpenMode openMode_ = TOpenMode::omAutoCreate;
  TStorage storage_ = TStorage::stoFile;
  std::string tableName_;
  std::string filePath_;
  std::string programDirectory_;
  bool readOnly_ = false;
  bool showDeleted_ = false;
  bool deferSync_ = false;
  TWriteObserver* writeObserver_ = nullptr;
  std::optional<MissingRecords> missingRecords_;
  // The index that orders the rows; null in record order.
  TTableIndex* orderIndex_ = nullptr;
  std::unique_ptr<TTableFile> table_;
  std::unique_ptr<TCursorBase> cursor_;
};

}  // namespace zoren::storage
