// Building a whole index file at once, bottom-up: the keys of every record are read from the
// table in large blocks, sorted in memory, and written as fully packed pages, the leaves first,
// then each level above them, the root last. Used wherever a whole index is built (a created
// index, a rebuild, the reindex command); single appends keep the tree's insert path.
//
// The tree is the one inserting the records in record order would give, entry for entry in the
// same order (by key, equal keys by record number), only on fewer pages: every leaf but the last
// holds as many keys as a page takes, every inner page but the last of its level as many
// children; the last page of an inner level is given at least two children.
#pragma once

#include "storage/index_file.h"
#include "storage/table_file.h"

namespace zoren::storage {

// Replaces the tree of index (which knows its key field) by one holding the key of every
// record of table, deleted ones included. Does not sync.
void buildIndexBottomUp(TIndexFile& index, TTableFile& table);

}  // namespace zoren::storage
