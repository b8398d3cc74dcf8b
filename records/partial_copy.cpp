#include "records/partial_copy.h"

#include "storage/file.h"
#include "storage/table_dataset.h"

namespace zoren::records {

void completePartialCopy(storage::FileSystem& files, const std::string& partial, const std::string& target) {
  files.open(partial, storage::FileAccess::ReadWrite)->flush();
  files.rename(partial, target);
}

void removePartialFiles(storage::FileSystem& files, std::initializer_list<std::string> partials) noexcept {
  for (const std::string& partial : partials) {
    try {
      if (files.exists(partial)) files.remove(partial);
    } catch (const std::exception&) {
      // A leftover partial file harms nothing: the next copy replaces it.
    }
  }
}

void abandonPartialCopy(storage::TTableDataset& copyTable, storage::FileSystem& files,
                        std::initializer_list<std::string> partials) noexcept {
  try {
    if (copyTable.Active()) copyTable.Close();
  } catch (const std::exception&) {
    // The copy is given up; the failure that made it so is the one to tell.
  }
  removePartialFiles(files, partials);
}

}  // namespace zoren::records
