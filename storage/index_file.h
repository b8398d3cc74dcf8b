// TIndexFile: one open .NDX index file, a paged file (512-byte header, 512-byte pages) that
// carries the index tree and knows where its key lies in the table's records.
//
// The table file owns its open index files (as TTableIndex) and calls insertKey on every append
// and updateKey on every rewrite, so the index stays in step with the records. Every change
// to a page and every page allocation reaches the file at once, in an order that keeps the tree
// whole at every step (see TIndexTree); around each change of the table the file keeps what
// it overwrites, so that a failed change is undone (TPagedFile).
#pragma once

#include "storage/file.h"
#include "storage/index_tree.h"
#include "storage/page_view.h"
#include "storage/paged_file.h"
#include "storage/table_file.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zoren::storage {

class TIndexFile : public TPagedFile, public TIndexTree, public TTableIndex {
 public:
  // Opens the file (always for reading and writing). Create: the file is emptied and stays
  // without a tree until writeNewHeader. Open: reads the header and builds the level chain;
  // EIndexError when the header or the pages on the way down are damaged.
  TIndexFile(FileSystem& fileSystem, const std::string& fileName, PagedFileMode mode);

  // Fills and writes the header for a key field at keyOffset in the record, keyLength bytes
  // long, and makes the tree an empty root leaf. EIndexError when the key is too long for a
  // page to hold kMinKeysPerPage keys.
  void writeNewHeader(int keyOffset, int keyLength, const std::string& keyFieldName);
  // Tells an opened index where its key field lies in the table's records.
  void setKeyField(int keyOffset, int fieldLength);
  // The key field's name as the header states it.
  const std::string& keyExpression() const { return indexHeader().keyExpression; }

  // Root page 1, last page 1, header written, the file cut to the header and one empty page.
  void clear();

  const std::string& indexFileName() const override { return fileName(); }
  // Adds the entry of record, whose bytes (deletion flag first) are recordBytes. Nothing
  // happens when the key length is 0.
  void insertKey(std::int32_t record, std::span<const std::uint8_t> recordBytes) override;
  bool keyChanges(std::span<const std::uint8_t> oldRecordBytes,
                  std::span<const std::uint8_t> newRecordBytes) const override;
  // When the key bytes of the two versions of record differ (byte for byte, case-sensitive):
  // its entry moves to the new key.
  void updateKey(std::int32_t record, std::span<const std::uint8_t> oldRecordBytes,
                 std::span<const std::uint8_t> newRecordBytes) override;
  // A TIndexCursor over this index.
  std::unique_ptr<TCursorBase> makeCursor() override;
  // The key the index holds for a record with these bytes.
  IndexKey keyOfRecord(std::span<const std::uint8_t> recordBytes) const;
  // The same key written to key (layout().keyLength bytes).
  void cutKeyOfRecord(std::span<const std::uint8_t> recordBytes, std::uint8_t* key) const;
  // Takes a tree whose pages were written straight to the file (writePages, by the bulk
  // builder): stores its root and last page in the header and loads it.
  void adoptWrittenTree(std::uint32_t rootPage, std::uint32_t lastPage);

  void beginChange() override;
  void endChange() override;
  void rollBackChange() override;
  // Nothing to do while no other handle of this program wrote the file since the tree was read.
  void refresh() override;
  void sync() override { TPagedFile::sync(); }

 protected:
  void readIndexPage(std::int32_t page, std::span<std::uint8_t> bytes) override;
  void writeIndexPage(std::int32_t page, std::span<const std::uint8_t> bytes,
                      std::span<const std::uint8_t> previous) override;
  bool pagesCurrent() const override { return changeCount() == treeChanges_; }
  std::uint64_t storeChanges() const override { return changeCount(); }
  std::int32_t indexPageCount() override;
  void writeIndexHeader(const TIndexHeader& header) override;
  const std::string& indexName() const override { return fileName(); }
  [[noreturn]] void corruptError(const std::string& message) const override;

 private:
  int keyOffset_ = 0;
  int fieldLength_ = 0;
  // The file's change count at which the tree in memory was read or last written by this handle,
  // and at the start of the change under way.
  std::uint64_t treeChanges_ = 0;
  std::uint64_t changesAtBegin_ = 0;
  // Pages read out of a mapping of the file where it can be mapped (a walk meets its leaves one
  // after the other).
  TPageView pageView_;
};

}  // namespace zoren::storage
