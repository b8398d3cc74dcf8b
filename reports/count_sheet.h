// The count sheet's record: the walk back through the counting table since the previous count
// sheet that totals the pieces of the period, and storing the result as a count-sheet record.
//
// A count-sheet record is a record of the counting table whose ZDROJ reads "DENOMINATIONAL
// BREAK"; it closes a period of countings. It holds, per channel U … Z, the pieces of the period
// with the coins carried over from the previous sheet (P1 … P6), the coin values (H1 … H6) and
// package sizes (UDAVKA … ZDAVKA) of the newest record, and the carry-over to the next sheet
// (CIDLOU … CIDLOZ: the newest counter modulo the package size); ZORENSUMA holds the number of
// correct countings of the period, DAT_WORKER the period's start and POZNAMKA the sheet's date
// stamp with " Dobře" or " Špatně".
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

namespace zoren::platform {
class Dialogs;
}
namespace zoren::storage {
class TDataSet;
class TTableDataset;
}  // namespace zoren::storage

namespace zoren::reports {

inline const QString kCountSheetSource = QStringLiteral("DENOMINATIONAL BREAK");
inline const QString kPackageSizeChanged =
    QStringLiteral("Během počítání došlo ke změně dávkování. Nelze sestavit výčetku.");
inline const QString kCoinValueChanged =
    QStringLiteral("Během počítání došlo ke změně hodnoty mincí. Nelze sestavit výčetku.");

using ChannelNumbers = std::array<qint32, 6>;  // U … Z

struct CountSheetRecord {
  QDate savedOn;                  // DAT_PC: the day of the sheet
  QDate periodStart;              // DAT_WORKER
  QString worker;                 // PORIDIL: who made the sheet
  ChannelNumbers pieces{};        // P1 … P6
  ChannelNumbers coinValues{};    // H1 … H6
  ChannelNumbers packageSizes{};  // UDAVKA … ZDAVKA
  ChannelNumbers carryOver{};     // CIDLOU … CIDLOZ; written only for channels with a package size
  qint32 correctCountings = 0;    // ZORENSUMA
  QString remark;                 // POZNAMKA
  bool consistent = true;         // the remark ends in " Dobře"
};

// The record at the dataset's current row read as a count sheet (numbers as whole numbers).
CountSheetRecord readCountSheet(const storage::TDataSet& table);

// The sheet of the period that ends now: walks back from the last record of `table` (which must
// be open, in record order and unfiltered) up to the previous count-sheet record, adding the
// pieces of the correct countings and the previous sheet's carry-over. A package size or a coin
// value that differs from the newest record's shows its message, stops the walk and marks the
// sheet " Špatně". Throws IntegerOverflow when a total leaves the 32-bit range.
CountSheetRecord composeCountSheet(storage::TDataSet& table, platform::Dialogs& dialogs, const QDateTime& now,
                                   const QString& worker);

// Writes `sheet` into the last record when that is a count-sheet record (a sheet made right after
// another replaces it), else as a new record, and leaves the table on it. Throws the storage
// error when the table cannot take it; the dataset is then back in browse mode.
void storeCountSheet(storage::TTableDataset& table, const CountSheetRecord& sheet);

}  // namespace zoren::reports
