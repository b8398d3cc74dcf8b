// The commands of zoren-dbf, each on a table (and an index file) reached through a file system,
// writing its result to out and its complaints to err. Each returns the exit status: 0 done,
// 1 the files are not sound (check) or could not be used. Engine errors (StorageError and its
// kinds) are left to the caller, which reports them and exits with 1.
#pragma once

#include "storage/file.h"

#include <optional>
#include <ostream>
#include <string>

namespace zoren::tools {

// The index file's path for a name given on the command line: a bare name lies in the table's
// folder, and a name without extension gets ".NDX".
std::string indexPath(const std::string& tablePath, const std::string& indexName);

// Header, fields, record counts and the date of last update.
int runInfo(storage::FileSystem& fs, const std::string& tablePath, std::ostream& out);

// Every record as a CSV line in UTF-8 after a line of field names; the first column "deleted"
// holds "*" for a record marked deleted. With an index: in the index's key order.
int runDump(storage::FileSystem& fs, const std::string& tablePath, const std::optional<std::string>& indexName,
            std::ostream& out, std::ostream& err);

// Checks an index file against its table; a summary on out, one line per fault on err.
int runCheck(storage::FileSystem& fs, const std::string& tablePath, const std::string& indexName, std::ostream& out,
             std::ostream& err);

// Builds the index file anew from the table; the key field is the one the existing file names,
// or keyField (needed when the file is missing).
int runReindex(storage::FileSystem& fs, const std::string& tablePath, const std::string& indexName,
               const std::optional<std::string>& keyField, std::ostream& out, std::ostream& err);

}  // namespace zoren::tools
