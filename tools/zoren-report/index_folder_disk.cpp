#include "tools/zoren-report/index_folder_disk.h"

#include "storage/common.h"

#include <utility>

namespace zoren::tools {

IndexFolderDisk::IndexFolderDisk(std::string indexFolder)
    : disk_(storage::diskFileSystem()), indexFolder_(std::move(indexFolder)) {}

std::string IndexFolderDisk::placed(const std::string& path) const {
  if (!storage::toLowerAscii(path).ends_with(".ndx")) return path;
  return indexFolder_ + storage::fileNameOf(path);
}

std::unique_ptr<storage::File> IndexFolderDisk::open(const std::string& path, storage::FileAccess access) {
  return disk_.open(placed(path), access);
}

std::unique_ptr<storage::File> IndexFolderDisk::create(const std::string& path) { return disk_.create(placed(path)); }

bool IndexFolderDisk::exists(const std::string& path) { return disk_.exists(placed(path)); }

void IndexFolderDisk::remove(const std::string& path) { disk_.remove(placed(path)); }

void IndexFolderDisk::rename(const std::string& from, const std::string& to) { disk_.rename(placed(from), placed(to)); }

void IndexFolderDisk::setReadOnly(const std::string& path, bool readOnly) { disk_.setReadOnly(placed(path), readOnly); }

bool IndexFolderDisk::isReadOnly(const std::string& path) { return disk_.isReadOnly(placed(path)); }

std::string IndexFolderDisk::resolveCase(const std::string& path) {
  const std::string where = placed(path);
  if (where == path) return disk_.resolveCase(path);
  // Callers hand the answer back to the other calls, which place it again by its name.
  return storage::folderOf(path) + storage::fileNameOf(disk_.resolveCase(where));
}

}  // namespace zoren::tools
