#include "reports/count_sheet.h"

#include "common/checked_int.h"
#include "platform/dialogs.h"
#include "records/counting_calc.h"
#include "reports/field_dates.h"
#include "storage/table_dataset.h"

namespace zoren::reports {
namespace {

using Names = std::array<const char*, 6>;
constexpr Names kPieces = {"P1", "P2", "P3", "P4", "P5", "P6"};
constexpr Names kCoinValues = {"H1", "H2", "H3", "H4", "H5", "H6"};
constexpr Names kPackageSizes = {"UDAVKA", "VDAVKA", "WDAVKA", "XDAVKA", "YDAVKA", "ZDAVKA"};
constexpr Names kCounters = {"CIDLOU", "CIDLOV", "CIDLOW", "CIDLOX", "CIDLOY", "CIDLOZ"};

ChannelNumbers wholeNumbers(const storage::TDataSet& table, const Names& names) {
  ChannelNumbers values{};
  for (std::size_t k = 0; k < names.size(); ++k) values[k] = records::wholeNumber(table.FieldByName(names[k]).AsFloat());
  return values;
}

bool isCountSheet(const storage::TDataSet& table) {
  return QString::fromStdString(table.FieldByName("ZDROJ").AsString()) == kCountSheetSource;
}

}  // namespace

CountSheetRecord readCountSheet(const storage::TDataSet& table) {
  CountSheetRecord sheet;
  sheet.savedOn = dateOf(table.FieldByName("DAT_PC"));
  sheet.periodStart = dateOf(table.FieldByName("DAT_WORKER"));
  sheet.worker = QString::fromStdString(table.FieldByName("PORIDIL").AsString());
  sheet.pieces = wholeNumbers(table, kPieces);
  sheet.coinValues = wholeNumbers(table, kCoinValues);
  sheet.packageSizes = wholeNumbers(table, kPackageSizes);
  sheet.carryOver = wholeNumbers(table, kCounters);
  sheet.correctCountings = records::wholeNumber(table.FieldByName("ZORENSUMA").AsFloat());
  sheet.remark = QString::fromStdString(table.FieldByName("POZNAMKA").AsString());
  sheet.consistent = !sheet.remark.endsWith(QStringLiteral(" Špatně"));
  return sheet;
}

CountSheetRecord composeCountSheet(storage::TDataSet& table, platform::Dialogs& dialogs, const QDateTime& now,
                                   const QString& worker) {
  CountSheetRecord sheet;
  ChannelNumbers newestCounters{};
  table.Last();
  if (!table.IsEmpty()) {
    sheet.packageSizes = wholeNumbers(table, kPackageSizes);
    sheet.coinValues = wholeNumbers(table, kCoinValues);
    newestCounters = wholeNumbers(table, kCounters);
    while (!table.Bof() && sheet.consistent && !isCountSheet(table)) {
      if (table.FieldByName("SIFRA").AsBoolean()) {
        sheet.correctCountings = checkedAdd(sheet.correctCountings, 1);
        const ChannelNumbers pieces = wholeNumbers(table, kPieces);
        for (std::size_t k = 0; k < pieces.size(); ++k) sheet.pieces[k] = checkedAdd(sheet.pieces[k], pieces[k]);
        if (wholeNumbers(table, kPackageSizes) != sheet.packageSizes) {
          dialogs.warn(kPackageSizeChanged);
          sheet.consistent = false;
        }
        if (wholeNumbers(table, kCoinValues) != sheet.coinValues) {
          dialogs.warn(kCoinValueChanged);
          sheet.consistent = false;
        }
      }
      table.Prior();
    }
    if (isCountSheet(table)) {
      const ChannelNumbers carried = wholeNumbers(table, kCounters);
      for (std::size_t k = 0; k < carried.size(); ++k) sheet.pieces[k] = checkedAdd(sheet.pieces[k], carried[k]);
    }
    sheet.periodStart = dateOf(table.FieldByName("DAT_PC"));
  }
  for (std::size_t k = 0; k < newestCounters.size(); ++k) {
    if (sheet.packageSizes[k] > 0) sheet.carryOver[k] = newestCounters[k] % sheet.packageSizes[k];
  }
  sheet.savedOn = now.date();
  sheet.worker = worker;
  sheet.remark = now.toString(QStringLiteral("yyyy.MM.dd-hh.mm.ss")) +
                 (sheet.consistent ? QStringLiteral(" Dobře") : QStringLiteral(" Špatně"));
  return sheet;
}

void storeCountSheet(storage::TTableDataset& table, const CountSheetRecord& sheet) {
  table.Last();
  if (!table.IsEmpty() && isCountSheet(table)) {
    table.Edit();
  } else {
    table.Append();
  }
  try {
    table.FieldByName("SIFRA").setAsBoolean(false);
    table.FieldByName("DAT_WORKER").setValue(dateValue(sheet.periodStart));
    table.FieldByName("ZDROJ").setAsString(kCountSheetSource.toStdString());
    table.FieldByName("PORIDIL").setAsString(sheet.worker.toStdString());
    table.FieldByName("DAT_PC").setValue(dateValue(sheet.savedOn));
    for (std::size_t k = 0; k < kPieces.size(); ++k) {
      table.FieldByName(kPieces[k]).setAsFloat(sheet.pieces[k]);
      table.FieldByName(kCoinValues[k]).setAsFloat(sheet.coinValues[k]);
      table.FieldByName(kPackageSizes[k]).setAsFloat(sheet.packageSizes[k]);
      if (sheet.packageSizes[k] > 0) table.FieldByName(kCounters[k]).setAsFloat(sheet.carryOver[k]);
    }
    table.FieldByName("ZORENSUMA").setAsFloat(sheet.correctCountings);
    table.FieldByName("POZNAMKA").setAsString(sheet.remark.toStdString());
    table.Post();
  } catch (...) {
    // A row left in edit or insert mode would be posted by the next Post of anyone sharing the table.
    if (table.State() == storage::DataSetState::Insert || table.State() == storage::DataSetState::Edit) {
      table.Cancel();
    }
    throw;
  }
}

}  // namespace zoren::reports
