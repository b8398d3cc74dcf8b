// A file seen as a header of some length followed by numbered pages of one fixed size.
//
// Both the table file (whose pages are its records) and the index files derive from TPagedFile.
// Layout on disk:
//
//   | offset                              | size        | content            |
//   |-------------------------------------|-------------|--------------------|
//   | 0                                   | header size | header             |
//   | header size + (n - 1) * page size   | page size   | page n, n = 1, 2 … |
//
// The page count is never stored: it is the number of whole pages behind the header, derived
// from the file's length and cached until the header size or page size changes (or
// recountPages is called, after another handle may have lengthened the file). The length itself
// is asked of the file only when a handle other than this one wrote it since (see below).
//
// Every handle on a file counts, together with the other handles this program has open on the
// same file (same path), the changes written through any of them: a handle
// that keeps bytes of the file in memory can tell from changeCount() whether they still hold,
// without asking the file. Changes made by other programs are not counted: while a handle is
// open, this program is taken to be the only one that writes the file (others may read it).
//
// A change that takes several writes can be undone: between beginChange and endChange every
// write first keeps the bytes it replaces, and rollBackChange puts them back and cuts the file
// to its length at beginChange. Putting back only overwrites bytes the file already had and
// shrinking needs no room, so this works on a full disk. The bytes a write replaces are read
// from the file, except where the handle already holds them: the header while its buffer is
// what the file holds (no handle wrote the header since this one read or wrote it), the last
// bytes of the file while this handle wrote them last (an end marker), and a page whose previous
// bytes the caller passes (writePage with previous).
//
// File names: the file name part of the path is kept in upper case (ASCII letters only) and
// that is the name under which a new file is created. An existing file is found under its name
// compared without regard to case, so "makac.dbf" opens a file stored as "MAKAC.DBF" or
// "Makac.dbf". The folder part is kept as given: on a case-sensitive file system it must
// already be spelt as it exists.
#pragma once

#include "storage/file.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zoren::storage {

enum class PagedFileMode { Open, Create };

class TPagedFile {
 public:
  // Opens the file: an existing one for reading and writing (reading only when readOnly); a
  // missing one is created when autoCreate is set or mode is Create, otherwise this throws
  // StorageError "Open: Table file not found : <name>". In Create mode the file is emptied.
  // After: header size, page size and page count are 0, the header buffer is empty.
  TPagedFile(FileSystem& fileSystem, const std::string& fileName, PagedFileMode mode, bool autoCreate, bool readOnly);
  virtual ~TPagedFile();
  TPagedFile(const TPagedFile&) = delete;
  TPagedFile& operator=(const TPagedFile&) = delete;

  // The path with its file name part in upper case.
  const std::string& fileName() const { return fileName_; }
  bool isReadOnly() const { return readOnly_; }
  bool isOpen() const { return file_ != nullptr; }
  FileSystem& fileSystem() const { return fileSystem_; }

  std::int32_t headerSize() const { return headerSize_; }
  // When n differs from the header size: a new buffer of n bytes, filled from offset 0 of the
  // file (zeros where the file is shorter), and the page count marked for recount. n >= 0.
  void setHeaderSize(std::int32_t n);

  std::int32_t pageSize() const { return pageSize_; }
  // When n differs: stores it and marks the page count for recount. n >= 0.
  void setPageSize(std::int32_t n);

  // Whole pages behind the header: (length - header size) / page size, at least 0; 0 while the
  // page size is 0 or the file is closed.
  std::int32_t pageCount();
  // Sets the file's length to header size + n * page size and caches n (when n differs).
  void setPageCount(std::int32_t n);
  // Forgets the cached page count; the next pageCount reads the file's length again.
  void recountPages() { recountPages_ = true; }

  // Reads page n (n >= 1) into buffer, which holds at least page size bytes. A page that does
  // not lie wholly inside the file raises the file's corruption error (corruptError).
  void readPage(std::int32_t n, std::span<std::uint8_t> buffer);
  // Writes page size bytes of buffer as page n (n >= 1). Afterwards the page count is at least n.
  // previous, when not empty, holds the page's bytes as the file has them now (kept for an undo
  // without reading them).
  void writePage(std::int32_t n, std::span<const std::uint8_t> buffer, std::span<const std::uint8_t> previous = {});
  // Reads count pages from page n on into buffer (at least count * page size bytes) in one call;
  // the same errors as readPage when they do not all lie inside the file.
  void readPages(std::int32_t n, std::int32_t count, std::span<std::uint8_t> buffer);
  // Writes the whole pages in pages (a multiple of the page size) as pages n, n + 1, … in one call,
  // followed by the bytes of trailer (less than a page: an end marker) in the same call.
  void writePages(std::int32_t n, std::span<const std::uint8_t> pages, std::span<const std::uint8_t> trailer = {});

  // Writes the header buffer at offset 0.
  virtual void writeHeader();

  // The header as last read or built: exactly header size bytes.
  std::span<std::uint8_t> header() { return header_; }
  std::span<const std::uint8_t> header() const { return header_; }

  // Writes one byte at offset.
  void writeByte(std::uint64_t offset, std::uint8_t value);

  // The file's length in bytes: as this handle knows it while no other handle of this program
  // wrote the file, otherwise asked of the file.
  std::uint64_t fileSize();

  // Hands what was written to the disk and waits until it is there.
  void sync();

  // Undo of a change (see above). Changes do not nest. rollBackChange restores the file and the
  // header buffer and ends the change; it throws StorageError when the file cannot be restored.
  void beginChange();
  void endChange();
  void rollBackChange();

  // Reads the header buffer again from the file (another handle may have rewritten it).
  void rereadHeader();

  // Releases the file; later file operations throw StorageError.
  void close();

  // The changes written so far through every handle of this program on the file (see above).
  std::uint64_t changeCount() const { return shared_->changes; }

 protected:
  // Writes and size changes made through file() directly must be followed by countChange().
  File& file();
  void countChange() { ++shared_->changes; }
  // Marks this handle as the one holding writes back (or no longer), which every other handle
  // of this program on the file has it write (writeHeldBack) before it uses the file.
  void holdWritesBack(bool holding);
  void settleOtherHandles();
  virtual void writeHeldBack() {}
  // After a write or resize through this handle that began at change count before and left the
  // file length bytes long.
  void noteLength(std::uint64_t before, std::uint64_t length);
  // The error thrown for a file whose content cannot be right (a page beyond its end). Derived
  // files throw their own kind.
  [[noreturn]] virtual void corruptError(const std::string& message) const;

 private:
  std::uint64_t pageOffset(std::int32_t n) const;
  void requirePageArgs(std::int32_t n, std::size_t bufferSize) const;
  // Within a change: keeps the bytes a write of size bytes at offset is about to replace.
  void keepReplacedBytes(std::uint64_t offset, std::size_t size, std::span<const std::uint8_t> previous);
  void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data, std::span<const std::uint8_t> previous = {});
  bool headerCurrent() const { return headerChanges_ == changeCount(); }

  struct ReplacedBytes {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
  };
  struct Change {
    bool open = false;
    std::uint64_t length = 0;
    std::vector<std::uint8_t> header;
    bool headerOnFile = false;  // header holds what the file's header was at beginChange
    std::vector<ReplacedBytes> replaced;
  };

  FileSystem& fileSystem_;
  std::unique_ptr<File> file_;
  std::string fileName_;
  bool readOnly_;
  std::int32_t headerSize_ = 0;
  std::int32_t pageSize_ = 0;
  std::int32_t pageCount_ = 0;
  bool recountPages_ = true;
  std::vector<std::uint8_t> header_;
  std::uint64_t headerChanges_ = ~std::uint64_t{0};  // the change count header_ matches the file at
  std::vector<std::uint8_t> joined_;                 // pages and trailer of writePages, reused
  std::vector<std::uint8_t> tail_;                   // the file's last bytes, as this handle wrote them
  std::uint64_t tailChanges_ = ~std::uint64_t{0};    // the change count tail_ holds at
  Change change_;
  // What the handles of this program on one file share.
  struct SharedFile {
    std::uint64_t changes = 0;
    TPagedFile* holder = nullptr;
  };
  std::shared_ptr<SharedFile> shared_;
  std::uint64_t length_ = 0;
  std::uint64_t lengthChanges_ = ~std::uint64_t{0};  // the change count length_ holds at
};

// The path with the ASCII letters of its file name part turned to upper case.
std::string upperCaseFileName(const std::string& path);

}  // namespace zoren::storage
