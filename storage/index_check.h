// A full check of an index file, for the support tool and the tests: the pages form one
// balanced tree (every page inside the file and reached once, no more keys than fit, all
// leaves on one level, each inner key the highest key below it), the entries are in key order,
// and (against its table) every record, live or deleted, has exactly one entry with its key.
//
// The check reads each page at most once and never trusts a number it has not checked, so it
// also serves to describe a damaged file.
#pragma once

#include "storage/index_file.h"
#include "storage/table_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zoren::storage {

struct IndexCheckEntry {
  IndexKey key;
  std::int32_t record = 0;
};

struct IndexCheckResult {
  // One line per fault found, empty for a sound index.
  std::vector<std::string> problems;
  // The leaf entries in tree order, as far as the pages could be read.
  std::vector<IndexCheckEntry> entries;
  // The pages the tree reaches; the file's other pages are left over (from splits and removals).
  std::int32_t pagesReached = 0;

  bool ok() const { return problems.empty(); }
};

// Checks the tree of index (its own pages only).
IndexCheckResult checkIndexTree(TIndexFile& index);

// Checks the tree and that it holds exactly the keys of table's records 1 .. record count.
// index must know its key field (as opened for the table).
IndexCheckResult checkIndexAgainstTable(TIndexFile& index, TTableFile& table);

}  // namespace zoren::storage
