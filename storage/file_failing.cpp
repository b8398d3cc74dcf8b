// A file system that fails on demand, for tests of a full disk and of files that will not open.
#include "storage/file.h"
#include "storage/messages.h"

namespace zoren::storage {
namespace {

class FailingFile : public File {
 public:
  FailingFile(std::unique_ptr<File> inner, std::shared_ptr<FailingFileSystem::Budget> budget)
      : inner_(std::move(inner)), budget_(std::move(budget)) {}

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    return inner_->read(offset, buffer);
  }

  // Stores the bytes that fit in the budget, then fails like a full disk.
  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (budget_->limited && data.size() > budget_->remaining) {
      const auto fits = static_cast<std::size_t>(budget_->remaining);
      if (fits > 0) inner_->write(offset, data.first(fits));
      budget_->remaining = 0;
      diskFull();
    }
    inner_->write(offset, data);
    if (budget_->limited) budget_->remaining -= data.size();
  }

  std::uint64_t size() override { return inner_->size(); }

  void setSize(std::uint64_t newSize) override {
    const std::uint64_t oldSize = inner_->size();
    if (budget_->limited && newSize > oldSize) {
      if (newSize - oldSize > budget_->remaining) diskFull();
      budget_->remaining -= newSize - oldSize;
    }
    inner_->setSize(newSize);
  }

  void flush() override { inner_->flush(); }
  const std::string& path() const override { return inner_->path(); }

 private:
  [[noreturn]] void diskFull() const {
    throw StorageError(
        formatMessage(messages::kWriteFailed, {inner_->path(), "No space left on device"}));
  }

  std::unique_ptr<File> inner_;
  std::shared_ptr<FailingFileSystem::Budget> budget_;
};

}  // namespace

FailingFileSystem::FailingFileSystem(FileSystem& inner)
    : inner_(inner), budget_(std::make_shared<Budget>()) {}

void FailingFileSystem::failWritesAfter(std::uint64_t bytes) {
  budget_->limited = true;
  budget_->remaining = bytes;
}

void FailingFileSystem::allowWrites() { budget_->limited = false; }

void FailingFileSystem::failOpens(bool fail) { failOpens_ = fail; }

std::unique_ptr<File> FailingFileSystem::open(const std::string& path, FileAccess access) {
  if (failOpens_) {
    throw StorageError(formatMessage(messages::kOpenFailed, {path, "Input/output error"}));
  }
  return std::make_unique<FailingFile>(inner_.open(path, access), budget_);
}

std::unique_ptr<File> FailingFileSystem::create(const std::string& path) {
  if (failOpens_) {
    throw StorageError(formatMessage(messages::kCreateFailed, {path, "Input/output error"}));
  }
  return std::make_unique<FailingFile>(inner_.create(path), budget_);
}

bool FailingFileSystem::exists(const std::string& path) { return inner_.exists(path); }
void FailingFileSystem::remove(const std::string& path) { inner_.remove(path); }
void FailingFileSystem::rename(const std::string& from, const std::string& to) {
  inner_.rename(from, to);
}
void FailingFileSystem::setReadOnly(const std::string& path, bool readOnly) {
  inner_.setReadOnly(path, readOnly);
}
bool FailingFileSystem::isReadOnly(const std::string& path) { return inner_.isReadOnly(path); }
std::string FailingFileSystem::resolveCase(const std::string& path) {
  return inner_.resolveCase(path);
}

}  // namespace zoren::storage
