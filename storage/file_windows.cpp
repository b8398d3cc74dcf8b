// The real disk behind the FileSystem interface, through the Win32 API.
//
// Reads and writes name their offset (OVERLAPPED) so that no file position is shared, flush waits
// for FlushFileBuffers, and every file is opened with FILE_SHARE_READ | FILE_SHARE_WRITE |
// FILE_SHARE_DELETE: another program may read a table (or open it, as a second handle of the
// console may) while the engine writes it, and a file can be renamed over one that is open, as
// on a POSIX system. Paths are UTF-8 with '/' (or '\') between folders. The reasons in error
// texts are those a POSIX system gives for the same failures, so messages read the same on
// either platform.
#include "storage/common.h"
#include "storage/file.h"
#include "storage/messages.h"

#include <string>

#include <windows.h>

namespace zoren::storage {
namespace {

std::wstring widePath(const std::string& path) {
  if (path.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

std::string narrowName(const wchar_t* name) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow.data(), length, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(length - 1));
  return narrow;
}

std::string reasonOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "Device or resource busy";
    default: break;
  }
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : "Windows error " + std::to_string(error);
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

[[noreturn]] void fail(std::string_view pattern, const std::string& path, DWORD error = GetLastError()) {
  throw StorageError(formatMessage(pattern, {path, reasonOf(error)}));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

// The largest piece one ReadFile or WriteFile call moves.
constexpr std::size_t kLargestPiece = 1u << 30;

class WindowsFile : public File {
 public:
  WindowsFile(HANDLE handle, std::string path, bool writable)
      : handle_(handle), path_(std::move(path)), writable_(writable) {}
  ~WindowsFile() override { CloseHandle(handle_); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    std::size_t done = 0;
    while (done < buffer.size()) {
      OVERLAPPED place = at(offset + done);
      DWORD n = 0;
      const auto piece = static_cast<DWORD>(std::min(buffer.size() - done, kLargestPiece));
      if (!ReadFile(handle_, buffer.data() + done, piece, &n, &place)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        fail(messages::kReadFailed, path_, error);
      }
      if (n == 0) break;
      done += n;
    }
    return done;
  }

  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (!writable_) fail(messages::kWriteFailed, path_, ERROR_ACCESS_DENIED);
    std::size_t done = 0;
    while (done < data.size()) {
      OVERLAPPED place = at(offset + done);
      DWORD n = 0;
      const auto piece = static_cast<DWORD>(std::min(data.size() - done, kLargestPiece));
      if (!WriteFile(handle_, data.data() + done, piece, &n, &place)) fail(messages::kWriteFailed, path_);
      if (n == 0) fail(messages::kWriteFailed, path_, ERROR_DISK_FULL);
      done += n;
    }
  }

  std::uint64_t size() override {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle_, &length)) fail(messages::kReadFailed, path_);
    return static_cast<std::uint64_t>(length.QuadPart);
  }

  void setSize(std::uint64_t newSize) override {
    if (!writable_) fail(messages::kWriteFailed, path_, ERROR_ACCESS_DENIED);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(newSize);
    if (!SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end)) {
      fail(messages::kWriteFailed, path_);
    }
  }

  void flush() override {
    if (writable_ && !FlushFileBuffers(handle_)) fail(messages::kWriteFailed, path_);
  }

  const std::string& path() const override { return path_; }

 private:
  HANDLE handle_;
  std::string path_;
  bool writable_;
};

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(widePath(path).c_str()); }

class WindowsFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> open(const std::string& path, FileAccess access) override {
    const bool writable = access == FileAccess::ReadWrite;
    const HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_READ | (writable ? GENERIC_WRITE : 0), kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(messages::kOpenFailed, path);
    return std::make_unique<WindowsFile>(handle, path, writable);
  }

  std::unique_ptr<File> create(const std::string& path) override {
    const HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(messages::kCreateFailed, path);
    auto file = std::make_unique<WindowsFile>(handle, path, true);
    file->setSize(0);
    return file;
  }

  bool exists(const std::string& path) override {
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  void remove(const std::string& path) override {
    if (!DeleteFileW(widePath(path).c_str())) fail(messages::kFileOperationFailed, path);
  }

  void rename(const std::string& from, const std::string& to) override {
    if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
      fail(messages::kFileOperationFailed, from);
    }
  }

  void setReadOnly(const std::string& path, bool readOnly) override {
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) fail(messages::kFileOperationFailed, path);
    const DWORD changed =
        readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (!SetFileAttributesW(widePath(path).c_str(), changed)) fail(messages::kFileOperationFailed, path);
  }

  bool isReadOnly(const std::string& path) override {
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) fail(messages::kFileOperationFailed, path);
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }

  // Windows finds a file under any case of its name; this gives the name as it is stored.
  std::string resolveCase(const std::string& path) override {
    if (!exists(path)) return path;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(widePath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    const std::string stored = narrowName(found.cFileName);
    return stored.empty() ? path : folderOf(path) + stored;
  }
};

}  // namespace

FileSystem& diskFileSystem() {
  static WindowsFileSystem fileSystem;
  return fileSystem;
}

}  // namespace zoren::storage
