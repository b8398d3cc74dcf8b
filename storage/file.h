// The file interface through which the engine reaches every file.
//
// The engine never touches the disk directly: it asks a FileSystem for a File and reads and writes
// bytes at explicit offsets. The program uses the real disk (diskFileSystem: POSIX calls on
// Linux, the Win32 API on Windows); tests use the file systems of storage/testing.
//
// Every failure throws StorageError with the path and the platform's reason.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zoren::storage {

// A file's first bytes mapped into memory, read only. It shows what the file holds at every
// moment, writes made since through any handle included. Touching a byte the file no longer
// holds (another program cut the file short) ends the program (SIGBUS on POSIX): users keep to
// a length they have checked against the file's size.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual std::span<const std::uint8_t> bytes() const = 0;
  // Maps the pages of the first length bytes at once (for a walk that will touch most of them),
  // reading from the disk what the system does not hold; nothing where the system cannot.
  virtual void prepare(std::uint64_t /*length*/) {}
};

// One open file. Offsets and sizes are in bytes.
class File {
 public:
  virtual ~File() = default;

  // Reads up to buffer.size() bytes at offset into buffer. Returns the number read, less than
  // asked only where the file ends (0 at or past its end).
  virtual std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) = 0;

  // Writes all of data at offset, extending the file when needed (a gap reads as zeros).
  // Throws StorageError when not every byte could be written; bytes before the failure may stay.
  virtual void write(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;

  virtual std::uint64_t size() = 0;

  // Truncates or extends (with zeros) the file to exactly size bytes.
  virtual void setSize(std::uint64_t size) = 0;

  // Hands everything written so far to the medium and waits until it is there (fsync,
  // FlushFileBuffers), so that it survives a power cut.
  virtual void flush() = 0;

  // The path the file was opened under.
  virtual const std::string& path() const = 0;

  // The first length bytes (1 .. the file's length) as a view; null where the file is not mapped
  // (Windows, the test doubles, a failed mapping): the caller reads instead.
  virtual std::unique_ptr<FileView> view(std::uint64_t /*length*/) { return nullptr; }
};

enum class FileAccess { ReadOnly, ReadWrite };

// A set of named files. Paths use '/' as the folder separator.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file. Throws StorageError when it is missing or cannot be opened with the
  // access asked for (for writing, a file with the read-only attribute cannot).
  virtual std::unique_ptr<File> open(const std::string& path, FileAccess access) = 0;

  // Creates the file for reading and writing, or empties it when it exists.
  virtual std::unique_ptr<File> create(const std::string& path) = 0;

  virtual bool exists(const std::string& path) = 0;
  virtual void remove(const std::string& path) = 0;
  // Renames from to to, replacing a file named to.
  virtual void rename(const std::string& from, const std::string& to) = 0;

  // The read-only attribute: a read-only file can be read but not opened for writing.
  virtual void setReadOnly(const std::string& path, bool readOnly) = 0;
  virtual bool isReadOnly(const std::string& path) = 0;

  // The path under which the file named by path exists, its file name compared without regard
  // to ASCII case within its folder (an exact match wins). Returns path unchanged when no such
  // file exists. The folder part is not changed.
  virtual std::string resolveCase(const std::string& path) = 0;
};

// The real disk, through the platform's calls. One object serves the whole program. On Windows a
// file is opened with sharing modes that let other programs read (and open for writing) a table
// while the engine has it open, as they can on a POSIX system.
FileSystem& diskFileSystem();

}  // namespace zoren::storage
