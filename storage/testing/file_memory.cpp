// Files held in memory, for tests.
#include "storage/common.h"
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"

#include <algorithm>
#include <cstring>

namespace zoren::storage {

struct MemoryFileSystem::Node {
  std::vector<std::uint8_t> bytes;
  bool readOnly = false;
  std::uint64_t flushes = 0;
};

namespace {

// A handle shares the node, so a removed or replaced file stays readable through open handles.
class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, std::string path, bool writable)
      : node_(std::move(node)), path_(std::move(path)), writable_(writable) {}

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    const auto& bytes = node_->bytes;
    if (offset >= bytes.size()) return 0;
    const std::size_t n = std::min<std::size_t>(buffer.size(), bytes.size() - offset);
    std::memcpy(buffer.data(), bytes.data() + offset, n);
    return n;
  }

  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    requireWritable();
    auto& bytes = node_->bytes;
    if (offset + data.size() > bytes.size()) bytes.resize(offset + data.size(), 0);
    std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  std::uint64_t size() override { return node_->bytes.size(); }

  void setSize(std::uint64_t newSize) override {
    requireWritable();
    node_->bytes.resize(newSize, 0);
  }

  void flush() override { ++node_->flushes; }
  const std::string& path() const override { return path_; }

 private:
  void requireWritable() const {
    if (!writable_) {
      throw StorageError(formatMessage(messages::kWriteFailed, {path_, "Bad file descriptor"}));
    }
  }

  std::shared_ptr<MemoryFileSystem::Node> node_;
  std::string path_;
  bool writable_;
};

[[noreturn]] void failMissing(std::string_view pattern, const std::string& path) {
  throw StorageError(formatMessage(pattern, {path, "No such file or directory"}));
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() = default;
MemoryFileSystem::~MemoryFileSystem() = default;

std::unique_ptr<File> MemoryFileSystem::open(const std::string& path, FileAccess access) {
  const auto it = files_.find(path);
  if (it == files_.end()) failMissing(messages::kOpenFailed, path);
  if (access == FileAccess::ReadWrite && it->second->readOnly) {
    throw StorageError(formatMessage(messages::kOpenFailed, {path, "Permission denied"}));
  }
  return std::make_unique<MemoryFile>(it->second, path, access == FileAccess::ReadWrite);
}

std::unique_ptr<File> MemoryFileSystem::create(const std::string& path) {
  auto& node = files_[path];
  if (!node) node = std::make_shared<Node>();
  if (node->readOnly) {
    throw StorageError(formatMessage(messages::kCreateFailed, {path, "Permission denied"}));
  }
  node->bytes.clear();
  return std::make_unique<MemoryFile>(node, path, true);
}

bool MemoryFileSystem::exists(const std::string& path) { return files_.count(path) != 0; }

void MemoryFileSystem::remove(const std::string& path) {
  if (files_.erase(path) == 0) failMissing(messages::kFileOperationFailed, path);
}

void MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  const auto it = files_.find(from);
  if (it == files_.end()) failMissing(messages::kFileOperationFailed, from);
  auto node = it->second;
  files_.erase(it);
  files_[to] = std::move(node);
}

void MemoryFileSystem::setReadOnly(const std::string& path, bool readOnly) {
  const auto it = files_.find(path);
  if (it == files_.end()) failMissing(messages::kFileOperationFailed, path);
  it->second->readOnly = readOnly;
}

bool MemoryFileSystem::isReadOnly(const std::string& path) {
  const auto it = files_.find(path);
  if (it == files_.end()) failMissing(messages::kFileOperationFailed, path);
  return it->second->readOnly;
}

std::string MemoryFileSystem::resolveCase(const std::string& path) {
  if (exists(path)) return path;
  const std::string folder = folderOf(path);
  const std::string name = fileNameOf(path);
  for (const auto& [candidate, node] : files_) {
    if (folderOf(candidate) == folder && equalsIgnoreCaseAscii(fileNameOf(candidate), name)) {
      return candidate;
    }
  }
  return path;
}

std::vector<std::uint8_t> MemoryFileSystem::bytes(const std::string& path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) failMissing(messages::kOpenFailed, path);
  return it->second->bytes;
}

void MemoryFileSystem::setBytes(const std::string& path, std::vector<std::uint8_t> content) {
  auto& node = files_[path];
  if (!node) node = std::make_shared<Node>();
  node->bytes = std::move(content);
}

std::uint64_t MemoryFileSystem::flushes(const std::string& path) const {
  const auto it = files_.find(path);
  if (it == files_.end()) failMissing(messages::kOpenFailed, path);
  return it->second->flushes;
}

std::vector<std::string> MemoryFileSystem::paths() const {
  std::vector<std::string> out;
  for (const auto& entry : files_) out.push_back(entry.first);
  return out;
}

}  // namespace zoren::storage
