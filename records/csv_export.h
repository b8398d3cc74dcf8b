// The export of countings to CSV for spreadsheets: one line of field names, then one line per
// record that the counting table shows (so with the listing's filter on, only the accepted ones),
// every stored field in table order. UTF-8 with a byte order mark (spreadsheets on Windows need it
// to read UTF-8), lines ended by CR LF, fields quoted by RFC 4180; numbers with "." as the decimal
// point and the field's decimals, as the table files hold them; dates yyyy-mm-dd; yes/no as T or F.
//
// The file is written beside the target under a name of its own, synced, and renamed to the target
// only when complete: a failure leaves no half file, and an earlier file of that name unchanged.
#pragma once

#include <functional>
#include <string>

namespace zoren::storage {
class FileSystem;
class TTableDataset;
}  // namespace zoren::storage

namespace zoren::records {

// Writes the records of `table` (open; walked from its first row, left on its last) to
// `targetPath`. `progress` gets 0 … 100 after each record. Throws storage::StorageError when the
// file cannot be written; the target is then as it was.
void exportCsv(storage::TTableDataset& table, storage::FileSystem& files, const std::string& targetPath,
               const std::function<void(int percent)>& progress);

}  // namespace zoren::records
