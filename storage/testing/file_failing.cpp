// A file system that fails on demand, for tests of a full disk and of files that will not open.
#include "storage/messages.h"
#include "storage/testing/file_doubles.h"

namespace zoren::storage {
namespace {

class FailingFile : public File {
 public:
  FailingFile(std::unique_ptr<File> inner, std::shared_ptr<FailingFileSystem::Budget> budget)
      : inner_(std::move(inner)), budget_(std::move(budget)) {}

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    return inner_->read(offset, buffer);
  }

  // Stores the bytes before the failure mark and those that fit on the disk, then fails.
  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    std::size_t stored = data.size();
    std::string_view reason;
    if (budget_->oneFailure) {
      if (data.size() > budget_->untilFailure) {
        stored = static_cast<std::size_t>(budget_->untilFailure);
        budget_->oneFailure = false;
        reason = "Input/output error";
      } else {
        budget_->untilFailure -= data.size();
      }
    }
    if (budget_->diskFull) {
      const std::uint64_t length = inner_->size();
      const std::uint64_t limit = length + budget_->room;
      if (offset + stored > limit) {
        stored = static_cast<std::size_t>(offset < limit ? limit - offset : 0);
        reason = "No space left on device";
      }
      if (offset + stored > length) budget_->room -= offset + stored - length;
    }
    if (stored > 0) inner_->write(offset, data.first(stored));
    if (!reason.empty()) fail(reason);
  }

  std::uint64_t size() override { return inner_->size(); }

  void setSize(std::uint64_t newSize) override {
    const std::uint64_t oldSize = inner_->size();
    if (budget_->diskFull && newSize > oldSize) {
      if (newSize - oldSize > budget_->room) fail("No space left on device");
      budget_->room -= newSize - oldSize;
    }
    inner_->setSize(newSize);
  }

  void flush() override { inner_->flush(); }
  const std::string& path() const override { return inner_->path(); }

 private:
  [[noreturn]] void fail(std::string_view reason) const {
    throw StorageError(formatMessage(messages::kWriteFailed, {inner_->path(), reason}));
  }

  std::unique_ptr<File> inner_;
  std::shared_ptr<FailingFileSystem::Budget> budget_;
};

}  // namespace

FailingFileSystem::FailingFileSystem(FileSystem& inner) : inner_(inner), budget_(std::make_shared<Budget>()) {}

void FailingFileSystem::failWritesAfter(std::uint64_t bytes) {
  budget_->diskFull = true;
  budget_->room = bytes;
}

void FailingFileSystem::failOneWriteAfter(std::uint64_t bytes) {
  budget_->oneFailure = true;
  budget_->untilFailure = bytes;
}

void FailingFileSystem::allowWrites() {
  budget_->diskFull = false;
  budget_->oneFailure = false;
}

void FailingFileSystem::failOpens(bool fail) { failOpens_ = fail; }
void FailingFileSystem::failRemoves(bool fail) { failRemoves_ = fail; }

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
void FailingFileSystem::remove(const std::string& path) {
  if (failRemoves_) throw StorageError(formatMessage(messages::kFileOperationFailed, {path, "Input/output error"}));
  inner_.remove(path);
}
void FailingFileSystem::rename(const std::string& from, const std::string& to) { inner_.rename(from, to); }
void FailingFileSystem::setReadOnly(const std::string& path, bool readOnly) { inner_.setReadOnly(path, readOnly); }
bool FailingFileSystem::isReadOnly(const std::string& path) { return inner_.isReadOnly(path); }
std::string FailingFileSystem::resolveCase(const std::string& path) { return inner_.resolveCase(path); }

}  // namespace zoren::storage
