// Opening the index files of a table: an index already open for the table is shared, a missing
// one is created, and a created one is built from the table's records (deleted ones included).
#pragma once

#include "storage/index_file.h"
#include "storage/table_file.h"

#include <string>

namespace zoren::storage {

// Opens the index file fileName (full path) for table and adds it to the table's open index
// files; keyFieldName names the key field when the index is created. An index of that name
// already open for the table (compared in upper case) is returned as it is. A missing file is
// created; with create set an existing one is created anew. A created index is filled with the
// keys of records 1 .. record count. An existing index whose entries are not as many as the
// table's records (a crash inside a change of the table, a failed change that could not be
// undone) is built anew the same way, unless outOfStep says to open it as it is (for a tool that
// examines the file). Index files are opened for reading and writing whatever
// the table's read-only setting.
//
// Throws EIndexError: "Index based on unknown field \"<name>\"" when the key field (the one
// given, or for an existing file the one its header names) is not a field of the table;
// "Cannot open index : \"<file>\"" when the file cannot be opened or created; the damaged-file
// texts of index_errors.h for a header or tree that cannot be used.
// What opening does with an existing index that is out of step with its table.
enum class OutOfStepIndex { Rebuild, OpenAsItIs };

TTableIndex& openIndex(TTableFile& table, const std::string& fileName, const std::string& keyFieldName, bool create,
                       OutOfStepIndex outOfStep = OutOfStepIndex::Rebuild);

// Builds index anew from the key of every record of table, bottom-up (see index_bulk_build.h);
// the file is on the disk when it returns (one sync at the end).
void rebuildIndex(TIndexFile& index, TTableFile& table);

}  // namespace zoren::storage
