// File systems for tests, fuzzers and benchmarks (library zoren_storage_doubles, never linked
// into the program): files held in memory (MemoryFileSystem), a wrapper (FailingFileSystem)
// that behaves like a full disk, fails one write with an input/output error, or refuses to open
// files, so tests can check what the engine does when the platform lets it down, and a wrapper
// (CountingFileSystem) that counts the calls the engine makes on each file.
#pragma once

#include "storage/file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zoren::storage {

// Files held in memory, for tests. Names are case-sensitive like a POSIX disk.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  std::unique_ptr<File> open(const std::string& path, FileAccess access) override;
  std::unique_ptr<File> create(const std::string& path) override;
  bool exists(const std::string& path) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void setReadOnly(const std::string& path, bool readOnly) override;
  bool isReadOnly(const std::string& path) override;
  std::string resolveCase(const std::string& path) override;

  // Test access to the stored bytes. bytes() throws StorageError for a missing file.
  std::vector<std::uint8_t> bytes(const std::string& path) const;
  void setBytes(const std::string& path, std::vector<std::uint8_t> content);
  std::vector<std::string> paths() const;
  // How often a handle on the file was flushed (to the disk, were it one).
  std::uint64_t flushes(const std::string& path) const;

  struct Node;

 private:
  std::map<std::string, std::shared_ptr<Node>> files_;
};

// Wraps another file system and fails on demand. Reading always works.
//  - A full disk (failWritesAfter): only so many bytes more may be added to files. A write that
//    would lengthen a file beyond that stores the bytes that fit and fails, and so does a
//    setSize that grows a file; writes inside a file's length and shrinking go on working, as
//    on a real disk, where that space already belongs to the file.
//  - One failed write (failOneWriteAfter): after so many more bytes written (anywhere), the
//    write that crosses the mark stores the bytes before it and fails with an input/output
//    error; the writes after it work again.
//  - Opens and creates fail while failOpens is set; removals fail while failRemoves is set.
class FailingFileSystem : public FileSystem {
 public:
  explicit FailingFileSystem(FileSystem& inner);

  // Leaves room for bytes more bytes (in total, over all files) on the disk.
  void failWritesAfter(std::uint64_t bytes);
  // Fails the write that crosses the mark bytes further on (in total, over all files).
  void failOneWriteAfter(std::uint64_t bytes);
  // Lifts both limits.
  void allowWrites();
  void failOpens(bool fail);
  void failRemoves(bool fail);

  std::unique_ptr<File> open(const std::string& path, FileAccess access) override;
  std::unique_ptr<File> create(const std::string& path) override;
  bool exists(const std::string& path) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void setReadOnly(const std::string& path, bool readOnly) override;
  bool isReadOnly(const std::string& path) override;
  std::string resolveCase(const std::string& path) override;

  struct Budget {
    bool diskFull = false;
    std::uint64_t room = 0;  // bytes that may still be added while diskFull
    bool oneFailure = false;
    std::uint64_t untilFailure = 0;  // bytes still written before the failure while oneFailure
  };

 private:
  FileSystem& inner_;
  std::shared_ptr<Budget> budget_;
  bool failOpens_ = false;
  bool failRemoves_ = false;
};

// Wraps another file system and counts, per file path, the reads, writes and flushes made through
// the files it opens. With flushes dropped, a flush is counted but not passed on (the same work
// without waiting for the disk, for benchmarks).
class CountingFileSystem : public FileSystem {
 public:
  struct Calls {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
    std::uint64_t flushes = 0;
    friend bool operator==(const Calls&, const Calls&) = default;
  };

  explicit CountingFileSystem(FileSystem& inner, bool dropFlushes = false);

  // The calls made on the file at path so far (zeros for a file never opened).
  Calls calls(const std::string& path) const;

  std::unique_ptr<File> open(const std::string& path, FileAccess access) override;
  std::unique_ptr<File> create(const std::string& path) override;
  bool exists(const std::string& path) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void setReadOnly(const std::string& path, bool readOnly) override;
  bool isReadOnly(const std::string& path) override;
  std::string resolveCase(const std::string& path) override;

 private:
  FileSystem& inner_;
  bool dropFlushes_;
  std::shared_ptr<std::map<std::string, Calls>> calls_;
};

}  // namespace zoren::storage
