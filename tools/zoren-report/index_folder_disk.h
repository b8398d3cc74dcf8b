// The disk as zoren-report reaches it: the real disk, except that every index file (".ndx" in
// any case) lives in a folder of the tool's own instead of the folder it is named in.
//
// The tool thereby only reads the program directory: it works where it may not write (a
// scheduled job under another account), never changes an index the console has open, and
// orders the table by an index it built itself in this run, never by one that a restored or
// rewritten table left out of step or that is damaged.
#pragma once

#include "storage/file.h"

#include <string>

namespace zoren::tools {

class IndexFolderDisk final : public storage::FileSystem {
 public:
  // `indexFolder` ends with '/'.
  explicit IndexFolderDisk(std::string indexFolder);

  std::unique_ptr<storage::File> open(const std::string& path, storage::FileAccess access) override;
  std::unique_ptr<storage::File> create(const std::string& path) override;
  bool exists(const std::string& path) override;
  void remove(const std::string& path) override;
  void rename(const std::string& from, const std::string& to) override;
  void setReadOnly(const std::string& path, bool readOnly) override;
  bool isReadOnly(const std::string& path) override;
  std::string resolveCase(const std::string& path) override;

 private:
  // Where the file named `path` is: in the index folder for an index file, else where named.
  std::string placed(const std::string& path) const;

  storage::FileSystem& disk_;
  std::string indexFolder_;
};

}  // namespace zoren::tools
