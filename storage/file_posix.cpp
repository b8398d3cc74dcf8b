// The real disk behind the FileSystem interface, through POSIX calls.
#include "storage/common.h"
#include "storage/file.h"
#include "storage/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoren::storage {
namespace {

[[noreturn]] void fail(std::string_view pattern, const std::string& path, int error) {
  throw StorageError(formatMessage(pattern, {path, std::strerror(error)}));
}

class PosixView : public FileView {
 public:
  PosixView(void* address, std::size_t length) : address_(address), length_(length) {}
  ~PosixView() override { ::munmap(address_, length_); }
  PosixView(const PosixView&) = delete;
  PosixView& operator=(const PosixView&) = delete;

  std::span<const std::uint8_t> bytes() const override { return {static_cast<const std::uint8_t*>(address_), length_}; }

  void prepare(std::uint64_t length) override {
#ifdef MADV_POPULATE_READ
    // Refused by kernels before 5.14: the pages are then mapped as they are touched.
    ::madvise(address_, static_cast<std::size_t>(std::min<std::uint64_t>(length, length_)), MADV_POPULATE_READ);
#endif
  }

 private:
  void* address_;
  std::size_t length_;
};

class PosixFile : public File {
 public:
  PosixFile(int descriptor, std::string path) : fd_(descriptor), path_(std::move(path)) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(messages::kReadFailed, path_, errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(messages::kWriteFailed, path_, errno);
      }
      if (n == 0) fail(messages::kWriteFailed, path_, ENOSPC);
      done += static_cast<std::size_t>(n);
    }
  }

  std::uint64_t size() override {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) fail(messages::kReadFailed, path_, errno);
    return static_cast<std::uint64_t>(info.st_size);
  }

  void setSize(std::uint64_t newSize) override {
    if (::ftruncate(fd_, static_cast<off_t>(newSize)) != 0) fail(messages::kWriteFailed, path_, errno);
  }

  void flush() override {
    if (::fsync(fd_) != 0 && errno != EINVAL) fail(messages::kWriteFailed, path_, errno);
  }

  const std::string& path() const override { return path_; }

  // A shared mapping: the page cache itself, so the file's writes show at once.
  std::unique_ptr<FileView> view(std::uint64_t length) override {
    if (length == 0 || length > std::numeric_limits<std::size_t>::max()) return nullptr;
    const auto size = static_cast<std::size_t>(length);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
    if (address == MAP_FAILED) return nullptr;
    return std::make_unique<PosixView>(address, size);
  }

 private:
  int fd_;
  std::string path_;
};

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::string& path, FileAccess access) override {
    const int flags = (access == FileAccess::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) fail(messages::kOpenFailed, path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  std::unique_ptr<File> create(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail(messages::kCreateFailed, path, errno);
    return std::make_unique<PosixFile>(fd, path);
  }

  bool exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  }

  void remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) fail(messages::kFileOperationFailed, path, errno);
  }

  void rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) fail(messages::kFileOperationFailed, from, errno);
  }

  void setReadOnly(const std::string& path, bool readOnly) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail(messages::kFileOperationFailed, path, errno);
    const mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    const mode_t mode = readOnly ? (info.st_mode & ~writeBits) : (info.st_mode | S_IWUSR);
    if (::chmod(path.c_str(), mode & 07777) != 0) fail(messages::kFileOperationFailed, path, errno);
  }

  bool isReadOnly(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail(messages::kFileOperationFailed, path, errno);
    return (info.st_mode & S_IWUSR) == 0;
  }

  std::string resolveCase(const std::string& path) override {
    if (exists(path)) return path;
    const std::string folder = folderOf(path);
    const std::string name = fileNameOf(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return path;
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      if (equalsIgnoreCaseAscii(entry->d_name, name) && exists(folder + entry->d_name) &&
          (found.empty() || std::string(entry->d_name) < found)) {
        found = entry->d_name;
      }
    }
    ::closedir(dir);
    return found.empty() ? path : folder + found;
  }
};

}  // namespace

FileSystem& diskFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace zoren::storage
