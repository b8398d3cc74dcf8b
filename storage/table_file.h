// A dBase III table file: header, field descriptors and fixed-length records.
//
// Header, 32 bytes, numbers little-endian:
//
//   | offset | size | content                                                        |
//   |--------|------|----------------------------------------------------------------|
//   | 0      | 1    | version byte: 0x03 in every file this engine creates           |
//   | 1      | 3    | date of last update: year - 1900 (low 8 bits), month, day      |
//   | 4      | 4    | number of records (kept current, never trusted on reading)     |
//   | 8      | 2    | header length: 32 + 32 * fields + 1                            |
//   | 10     | 2    | record length: 1 + the sum of the field lengths                |
//   | 12     | 20   | zero when created; kept as found                               |
//
// Field descriptor, 32 bytes each from offset 32 (level 3, every version byte but those below):
//
//   | offset | size | content                                                        |
//   |--------|------|----------------------------------------------------------------|
//   | 0      | 11   | name, at most 10 characters, 0x00-terminated and 0x00-filled   |
//   | 11     | 1    | type letter                                                    |
//   | 12     | 4    | zero                                                           |
//   | 16     | 1    | length                                                         |
//   | 17     | 1    | decimals                                                       |
//   | 18     | 14   | zero                                                           |
//
// Version bytes 0x04 and 0x8C (level 5), 0xF5 (6) and 0x30 (7) have 48-byte descriptors from
// offset 68: name bytes 0-31, letter 32, length 33, decimals 34, next auto-increment value 42-45.
// 0x83 is level 2 with the 32-byte layout.
//
// After the last descriptor stands 0x0D (counted in the header length). Record n starts at
// header length + (n - 1) * record length; byte 0 is the deletion flag (0x20 live, 0x2A
// deleted). Writing the header also writes 0x1A right after the last record.
//
// The number of records is the number of whole records the file's length holds: a half-written
// last record (a crash) is ignored and overwritten by the next append. A header that claims more
// records than that (a file cut short) still opens; missingRecords() tells by how many.
//
// Damaged files give ETableFileError, never a read outside a buffer: a non-empty file shorter
// than its 32-byte header, a header length beyond the file, a field count outside 1..4095, a
// field of length 0, a record length that does not match the fields, and (levels 2 and 3) a
// header length other than 32 * fields + 33 are all refused.
//
// Reading a run of records one after the other (either way) reads them a block at a time and
// serves the next ones from memory, as long as nothing was written to the file through any
// handle of this program meanwhile (see TPagedFile::changeCount); what this handle writes, it
// writes into the block too. Reading records in jumps (a walk in index order) copies them out of
// a mapping of the file where the platform maps files, together with the records the reader
// says come next (TPageView); elsewhere each is one read.
//
// Bulk work that is redone as a whole when it fails (a copy) may hold appends back
// (setAppendsHeld): see there.
//
// Writes are all or nothing: an append or a rewrite either reaches the table file and every
// open index file, or fails with the file's error and leaves them all as they were (the index
// trees too). Unless syncing is deferred, an append writes the record with the end marker after
// it in one write and then the header with the record count, and each change waits until the
// table file is on the disk (one sync); the index files are synced only by syncAll and closing,
// as an index a power cut leaves out of step is built anew when the table is opened. With
// deferred syncing (bulk work: copies) the header and the sync are left to syncAll, and to
// closing. A rewrite touches only the index files whose key it changes: a delete, or an edit
// of other fields, writes the table file alone.
#pragma once

#include "storage/cursor.h"
#include "storage/field_def.h"
#include "storage/page_view.h"
#include "storage/paged_file.h"
#include "storage/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoren::storage {

inline constexpr std::uint8_t kLiveRecord = 0x20;
inline constexpr std::uint8_t kDeletedRecord = 0x2A;
inline constexpr std::uint8_t kEndOfFile = 0x1A;
inline constexpr std::uint8_t kHeaderTerminator = 0x0D;

// What the table file needs of an open index file: its name, and keeping it in step with
// appended and rewritten records. The index unit implements it (TIndexFile) and supplies
// cursors in key order.
class TTableIndex {
 public:
  virtual ~TTableIndex() = default;
  // The index file's full name in upper case.
  virtual const std::string& indexFileName() const = 0;
  // Adds the entry of record recordNumber whose bytes are record.
  virtual void insertKey(std::int32_t recordNumber, std::span<const std::uint8_t> record) = 0;
  // Whether the two versions of a record have different key bytes.
  virtual bool keyChanges(std::span<const std::uint8_t> oldRecord, std::span<const std::uint8_t> newRecord) const = 0;
  // Replaces the entry of record recordNumber when its key bytes changed.
  virtual void updateKey(std::int32_t recordNumber, std::span<const std::uint8_t> oldRecord,
                         std::span<const std::uint8_t> newRecord) = 0;
  // A cursor over the table in the index's key order.
  virtual std::unique_ptr<TCursorBase> makeCursor() = 0;

  // Undo around a change of the table: see TPagedFile. rollBackChange also rebuilds the tree in
  // memory from the restored file.
  virtual void beginChange() = 0;
  virtual void endChange() = 0;
  virtual void rollBackChange() = 0;
  // Reads the index's header and top pages again, as another handle may have changed them.
  virtual void refresh() = 0;
  // Hands the index file's writes to the disk and waits until they are there.
  virtual void sync() = 0;
};

// A header that claims more records than the file holds: how many it claims and how many whole
// records are there (the ones the table opens with).
struct MissingRecords {
  std::int32_t claimed = 0;
  std::int32_t found = 0;
};

class TTableFile : public TPagedFile {
 public:
  // Opens (or, as TPagedFile decides, creates or empties) the file and reads its header and
  // field list. An empty file, or one whose header or record length is 0, opens without a field
  // list (hasFieldList() false) until createTable. Throws ETableFileError for a damaged file.
  TTableFile(FileSystem& fileSystem, const Clock& clock, const std::string& fileName, PagedFileMode mode,
             bool autoCreate, bool readOnly);
  ~TTableFile() override;

  int level() const { return level_; }
  bool hasFieldList() const { return !fields_.empty(); }
  const TFieldDefs& fieldDefs() const { return fields_; }
  std::int32_t recordLength() const { return pageSize(); }
  std::int32_t headerLength() const { return headerSize(); }
  // Whole records in the file (as last counted; see refreshRecordCount), appends held back
  // included.
  std::int32_t recordCount() { return pageCount() + heldCount(); }
  // Counts the records again from the file's length: another handle may have appended.
  void refreshRecordCount();
  // Set when the header read at opening claimed more records than the file held.
  const std::optional<MissingRecords>& missingRecords() const { return missingRecords_; }

  // Writes a new table over whatever the file held: descriptors of defs (names cut to 10
  // characters), the terminator, the header with today's date and 0 records, and the end
  // marker; 32 * fields + 34 bytes. Throws ETableFileError for no fields, or for more than
  // fit the 16-bit header and record lengths.
  void createTable(const TFieldDefs& defs);

  // Stores today's date and the record count in the header, writes it, and writes the end
  // marker after the last record. Nothing while there is no header.
  void writeHeader() override;

  // Reads record n (1..recordCount()) into buffer (at least recordLength() bytes). upcoming: the
  // records the caller will read next, in order (a walk in index order), which may be fetched
  // with this one.
  void readRecord(std::int32_t n, std::span<std::uint8_t> buffer, std::span<const std::int32_t> upcoming = {});
  // Reads records first .. first + count - 1 (all of them in the file) into buffer, one after
  // the other, in one read.
  void readRecords(std::int32_t first, std::int32_t count, std::span<std::uint8_t> buffer);
  // Writes buffer as the record after the last one in the file (records other handles appended
  // count), keeps the open index files in step, and returns its number. All or nothing.
  std::int32_t appendRecord(std::span<const std::uint8_t> buffer);
  // Writes records (whole records one after the other) after the last one in one write, keeps
  // the open index files in step, and returns the number of the first. All or nothing, one
  // sync unless deferred.
  std::int32_t appendRecords(std::span<const std::uint8_t> records);
  // Rewrites record n and keeps the open index files in step. All or nothing.
  void updateRecord(std::int32_t n, std::span<const std::uint8_t> buffer);

  // While deferred, appends and rewrites neither rewrite the header nor wait for the disk.
  // Ending the deferral does not sync by itself.
  void setSyncDeferred(bool deferred) { syncDeferred_ = deferred; }
  bool syncDeferred() const { return syncDeferred_; }
  // While held, appendRecord keeps the records in memory (recordCount and readRecord see them,
  // the open index files get their keys when they are written) and writes them a block at a time
  // as appendRecords does, all or nothing: when the block is full, before any other write or
  // block read of this handle, before another handle of this program uses the file, at syncAll,
  // and when holding ends. A block that fails to be written is dropped whole, the files left as
  // they were before it, and the call that wrote it raises the error. Held records do not
  // outlive the program (without holding, an append is in the file, if not yet on the disk, when
  // appendRecord returns); closeTable drops them.
  void setAppendsHeld(bool held);
  // Writes the appends held back (see setAppendsHeld).
  void writeHeldBack() override;
  // Writes the appends held back and the header and hands the table and its index files to the
  // disk.
  void syncAll();

  // The field whose name equals name compared in upper case; -1 when none.
  int findField(std::string_view name) const { return fields_.indexOf(name); }
  FieldValue getFieldValue(int field, FieldType type, std::span<const std::uint8_t> record) const;
  void setFieldValue(int field, FieldType type, std::span<std::uint8_t> record, const FieldValue& value) const;

  // A fresh record: blanks throughout (level 5 and above: zeros with a blank deletion flag and
  // each auto-increment field set to its next value).
  std::vector<std::uint8_t> blankRecord() const;

  // The open index files, kept in step with every append and update.
  void addIndex(std::unique_ptr<TTableIndex> index);
  // The open index file of that name (compared in upper case), or null.
  TTableIndex* findIndex(std::string_view fileName) const;
  const std::vector<std::unique_ptr<TTableIndex>>& indexes() const { return indexes_; }

  // Releases the index files and the table file. Does not write the header.
  void closeTable();

  const Clock& clock() const { return clock_; }

 protected:
  [[noreturn]] void corruptError(const std::string& message) const override;

 private:
  void readFieldList();
  void requireRecordBuffer(std::size_t size) const;
  void requireRecordNumber(std::int32_t n);
  // Runs write as one change of the table and its index files: on failure every file is put
  // back as it was and the error raised again.
  template <typename Write>
  void changeAllOrNothing(const std::vector<TTableIndex*>& indexes, Write write);
  void rollBackAll(const std::vector<TTableIndex*>& indexes);
  std::vector<TTableIndex*> allIndexes() const;
  // Stores today's date, the record count and the auto-increment values in the header buffer and
  // writes the header (without the end marker).
  void writeHeaderOnly();
  std::int32_t heldCount() const;
  std::int32_t holdAppend(std::span<const std::uint8_t> buffer);
  // Writes whole records after the last one and keeps the index files in step (appendRecords);
  // countAutoInc: the auto-increment fields move on by their number.
  std::int32_t appendBlock(std::span<const std::uint8_t> records, bool countAutoInc);
  // Copies record n from the block read ahead when it holds it and is still current.
  bool readFromBlock(std::int32_t n, std::span<std::uint8_t> buffer) const;
  // Whether record n lies just after or just before the block read ahead (still current).
  bool continuesBlock(std::int32_t n) const;
  // Reads the block that serves record n: the records from n on when the last read was the one
  // before n, those up to n when it was the one after, otherwise n alone.
  void readBlockFor(std::int32_t n);
  // After a write of record n (bytes record) by this handle that began at change count before.
  void keepBlockCurrent(std::uint64_t before, std::int32_t n, std::span<const std::uint8_t> record);

  struct ReadBlock {
    std::vector<std::uint8_t> bytes;
    std::int32_t first = 0;  // the record number of the first record held
    std::int32_t count = 0;
    std::uint64_t changes = 0;  // the file's change count it was read at
  };

  const Clock& clock_;
  int level_ = 3;
  TFieldDefs fields_;
  std::vector<std::unique_ptr<TTableIndex>> indexes_;
  std::vector<std::uint8_t> scratch_;
  ReadBlock block_;
  std::int32_t lastRead_ = 0;  // the record readRecord was last asked for
  TPageView pageView_;
  bool appendsHeld_ = false;
  std::vector<std::uint8_t> held_;  // appends held back, whole records one after the other
  std::optional<MissingRecords> missingRecords_;
  bool syncDeferred_ = false;
};

// The table name as the engine uses it: the extension of the file name replaced by ".dbf" (or
// added), the file name in lower case; the folder part unchanged.
std::string normaliseTableName(const std::string& path);

}  // namespace zoren::storage
