// Where a table dataset's files are: the full folder from FilePath and the program directory.
#include "storage/common.h"
#include "storage/table_dataset.h"

#include <algorithm>
#include <filesystem>

namespace zoren::storage {
namespace {

std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool isAbsolute(const std::string& path) {
  const bool drive =
      path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || (!path.empty() && path.front() == '/');
}

std::string withTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path;
}

// The absolute, lexically normal form of folder (relative ones start at the working directory).
std::string normalFolder(const std::string& folder) {
  if (folder.size() >= 2 && folder[1] == ':') return withTrailingSlash(folder);
  // A folder from the root is absolute as it stands (on Windows too, where absolute() would put
  // the current drive before it).
  const std::filesystem::path path(folder);
  const std::filesystem::path absolute =
      !folder.empty() && folder.front() == '/' ? path : std::filesystem::absolute(path);
  return withTrailingSlash(absolute.lexically_normal().generic_string());
}

}  // namespace

void TTableDataset::setProgramDirectory(const std::string& directory) {
  requireClosed();
  programDirectory_ = normalFolder(withSlashes(directory.empty() ? "." : directory));
}

void TTableDataset::setFilePath(const std::string& path) {
  requireClosed();
  filePath_ = withSlashes(path);
}

void TTableDataset::setTableName(const std::string& name) {
  requireClosed();
  const std::string path = withSlashes(name);
  tableName_ = fileNameOf(path);
  const std::string folder = folderOf(path);
  if (folder.empty()) return;
  const std::string full = normalFolder(isAbsolute(folder) ? folder : fullFolder() + folder);
  const std::string base = programDirectory_.empty() ? normalFolder(".") : programDirectory_;
  filePath_ = full.starts_with(base) ? full.substr(base.size()) : full;
}

std::string TTableDataset::fullFolder() const {
  if (isAbsolute(filePath_)) return normalFolder(filePath_);
  const std::string base = programDirectory_.empty() ? normalFolder(".") : programDirectory_;
  return normalFolder(base + filePath_);
}

std::string TTableDataset::tableFilePath() const { return normaliseTableName(fullFolder() + tableName_); }

std::string TTableDataset::indexFilePath(const std::string& name) const {
  return fullFolder() + toUpperAscii(name) + ".NDX";
}

}  // namespace zoren::storage
