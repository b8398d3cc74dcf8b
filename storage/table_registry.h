// The registry of table files: the one place through which datasets open table files, and the
// environment they share (the file system and the clock).
//
// Each opening makes a new handle; two datasets on one file have separate handles, each with its
// own header buffer and record count. Tests make a registry over a MemoryFileSystem or a
// FailingFileSystem and a FixedClock; the program uses global(), the real disk and clock.
#pragma once

#include "storage/file.h"
#include "storage/table_file.h"
#include "storage/value.h"

#include <memory>
#include <string>

namespace zoren::storage {

class TTableRegistry {
 public:
  TTableRegistry(FileSystem& fileSystem, const Clock& clock) : fileSystem_(fileSystem), clock_(clock) {}

  // The program's registry: the real disk and the system clock.
  static TTableRegistry& global();

  // Opens the table file named tableName (normalised: extension ".dbf", file name in upper case
  // on disk). See TTableFile for what opening does and throws.
  std::unique_ptr<TTableFile> open(const std::string& tableName, PagedFileMode mode, bool autoCreate, bool readOnly) {
    return std::make_unique<TTableFile>(fileSystem_, clock_, normaliseTableName(tableName), mode, autoCreate, readOnly);
  }

  FileSystem& fileSystem() const { return fileSystem_; }
  const Clock& clock() const { return clock_; }

 private:
  FileSystem& fileSystem_;
  const Clock& clock_;
};

inline TTableRegistry& TTableRegistry::global() {
  static TTableRegistry registry(diskFileSystem(), systemClock());
  return registry;
}

}  // namespace zoren::storage
