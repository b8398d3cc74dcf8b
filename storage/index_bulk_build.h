// Building a whole index file at once, bottom-up: the keys of every record are read from the
// table in large blocks, sorted in memory, and written the leaves first, then each level above
// them, the root last. Used wherever a whole index is built (a created index, a rebuild, the
// reindex command, every start); single appends keep the tree's insert path.
//
// The tree holds the entries inserting the records in record order would give, in the same
// order (by key, equal keys by record number), on fewer pages. Every leaf but the last holds
// bulkLeafKeys keys, two thirds of what a page takes, so that the saves after a build find room
// in their leaf instead of splitting it (a page need not be full: the format stores each page's
// key count). Every inner page but the last of its level holds as many children as a page
// takes; the last page of an inner level is given at least two children.
#pragma once

#include "storage/index_file.h"
#include "storage/table_file.h"

namespace zoren::storage {

// Replaces the tree of index (which knows its key field) by one holding the key of every
// record of table, deleted ones included. Does not sync.
void buildIndexBottomUp(TIndexFile& index, TTableFile& table);

// The keys the build puts on each leaf but the last (12 of 18 for a 20-byte key).
int bulkLeafKeys(const TIndexLayout& layout);

}  // namespace zoren::storage
