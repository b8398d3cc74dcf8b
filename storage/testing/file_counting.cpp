// A file system that counts the reads, writes and flushes made on each file.
#include "storage/testing/file_doubles.h"

namespace zoren::storage {
namespace {

class CountingFile : public File {
 public:
  CountingFile(std::unique_ptr<File> inner, bool dropFlushes,
               std::shared_ptr<std::map<std::string, CountingFileSystem::Calls>> calls)
      : inner_(std::move(inner)), dropFlushes_(dropFlushes), calls_(std::move(calls)) {}

  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    ++counted().reads;
    return inner_->read(offset, buffer);
  }
  void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    ++counted().writes;
    inner_->write(offset, data);
  }
  std::uint64_t size() override { return inner_->size(); }
  void setSize(std::uint64_t size) override { inner_->setSize(size); }
  void flush() override {
    ++counted().flushes;
    if (!dropFlushes_) inner_->flush();
  }
  const std::string& path() const override { return inner_->path(); }

 private:
  CountingFileSystem::Calls& counted() { return (*calls_)[inner_->path()]; }

  std::unique_ptr<File> inner_;
  bool dropFlushes_;
  std::shared_ptr<std::map<std::string, CountingFileSystem::Calls>> calls_;
};

}  // namespace

CountingFileSystem::CountingFileSystem(FileSystem& inner, bool dropFlushes)
    : inner_(inner), dropFlushes_(dropFlushes), calls_(std::make_shared<std::map<std::string, Calls>>()) {}

CountingFileSystem::Calls CountingFileSystem::calls(const std::string& path) const {
  const auto found = calls_->find(path);
  return found == calls_->end() ? Calls{} : found->second;
}

std::unique_ptr<File> CountingFileSystem::open(const std::string& path, FileAccess access) {
  return std::make_unique<CountingFile>(inner_.open(path, access), dropFlushes_, calls_);
}

std::unique_ptr<File> CountingFileSystem::create(const std::string& path) {
  return std::make_unique<CountingFile>(inner_.create(path), dropFlushes_, calls_);
}

bool CountingFileSystem::exists(const std::string& path) { return inner_.exists(path); }
void CountingFileSystem::remove(const std::string& path) { inner_.remove(path); }
void CountingFileSystem::rename(const std::string& from, const std::string& to) { inner_.rename(from, to); }
void CountingFileSystem::setReadOnly(const std::string& path, bool readOnly) { inner_.setReadOnly(path, readOnly); }
bool CountingFileSystem::isReadOnly(const std::string& path) { return inner_.isReadOnly(path); }
std::string CountingFileSystem::resolveCase(const std::string& path) { return inner_.resolveCase(path); }

}  // namespace zoren::storage
