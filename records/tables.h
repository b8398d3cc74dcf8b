// The console's tables: the counting table ("zoredata.dbf"), the sources table ("zdroj.dbf"),
// the workers table ("makac.dbf") and the copy table, with their exact field lists, index
// definitions and the counting table's calculated fields.
//
// Each configure function sets up a closed TTableDataset the way the console uses it: OpenMode
// omAutoCreate, Storage stoFile, ShowDeleted off, the persistent fields in file order, the index
// definition, and the table's file in the program directory. Opening the dataset afterwards
// creates a missing table file from these fields and builds a missing index file.
#pragma once

#include "records/table_fields.h"
#include "storage/file.h"
#include "storage/table_dataset.h"

#include <string>

namespace zoren::records {

// Counting table: 42 data fields (record length 723), index "ZDROJ" on ZDROJ, record order at
// start, and the calculated fields celkem, suma, hodnota and plusbank (see counting_calc.h).
void configureCountingTable(storage::TTableDataset& table, const std::string& programDirectory);

// Sources table `zdroj`: 8 data fields (record length 228), index "TYP" on TYP, ordered by it.
void configureSourcesTable(storage::TTableDataset& table, const std::string& programDirectory);

// Workers table `pracant`: 6 data fields (record length 79), index "JMENO" on JMENO, ordered by it.
void configureWorkersTable(storage::TTableDataset& table, const std::string& programDirectory);

// Copy table `kopie`: no fields and no index definitions of its own; IndexName "jmeno" (which,
// with no index, leaves it in record order). The caller gives it a file and creates that file
// with the counting table's field list before opening it.
void configureCopyTable(storage::TTableDataset& table, const std::string& programDirectory);

// Removes the index files of the three tables from programDirectory (ending in a separator), so
// that opening the tables builds them anew; a missing file is no error.
void removeIndexFiles(storage::FileSystem& disk, const std::string& programDirectory);

}  // namespace zoren::records
