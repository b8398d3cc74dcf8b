// A copy of a table is written beside its final name under a name of its own and takes the final
// name only when it is whole, so that no half file ever stands under that name. The copy routine,
// the purge and the CSV export write their files this way; finishing and giving up such a copy are written here,
// once.
#pragma once

#include <initializer_list>
#include <string>

namespace zoren::storage {
class FileSystem;
class TTableDataset;
}  // namespace zoren::storage

namespace zoren::records {

// Hands the finished file at `partial` to the disk, then gives it the name `target` by one rename.
void completePartialCopy(storage::FileSystem& files, const std::string& partial, const std::string& target);

// Removes every one of `partials` that exists, each guarded: never throws.
void removePartialFiles(storage::FileSystem& files, std::initializer_list<std::string> partials) noexcept;

// Gives up a copy that failed: `copyTable` closed if it is open, and every one of `partials` that
// exists removed. Each step is guarded and the next runs whatever the last did, so a second
// failure never hides the first one, which is the one the operator is told; a partial file left
// behind harms nothing, the next copy replaces it.
void abandonPartialCopy(storage::TTableDataset& copyTable, storage::FileSystem& files,
                        std::initializer_list<std::string> partials) noexcept;

}  // namespace zoren::records
