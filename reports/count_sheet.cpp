#include "reports/count_sheet.h"

#include "common/checked_int.h"
#include "platform/dialogs.h"
#include "records/counting_calc.h"
#include "records/field_dates.h"
#include "records/table_fields.h"
#include "storage/table_dataset.h"

namespace zoren::reports {
namespace {

namespace counting_table = records::counting_table;

ChannelNumbers wholeNumbers(const storage::TDataSet& table, const records::ChannelFieldNames& names) {
  ChannelNumbers values{};
  for (std::size_t k = 0; k < names.size(); ++k)
    values[k] = records::wholeNumber(table.FieldByName(names[k]).AsFloat());
  return values;
}

bool isCountSheet(const storage::TDataSet& table) {
  return QString::fromStdString(table.FieldByName(counting_table::kZdroj).AsString()) == kCountSheetSource;
}

}  // namespace

CountSheetRecord readCountSheet(const storage::TDataSet& table) {
  CountSheetRecord sheet;
  sheet.savedOn = records::dateOf(table.FieldByName(counting_table::kDatPc));
  sheet.periodStart = records::dateOf(table.FieldByName(counting_table::kDatWorker));
  sheet.worker = QString::fromStdString(table.FieldByName(counting_table::kPoridil).AsString());
  sheet.pieces = wholeNumbers(table, counting_table::kPieces);
  sheet.coinValues = wholeNumbers(table, counting_table::kCoinValues);
  sheet.packageSizes = wholeNumbers(table, counting_table::kPackageSizes);
  sheet.carryOver = wholeNumbers(table, counting_table::kSensors);
  sheet.correctCountings = records::wholeNumber(table.FieldByName(counting_table::kZorensuma).AsFloat());
  sheet.remark = QString::fromStdString(table.FieldByName(counting_table::kPoznamka).AsString());
  sheet.consistent = !sheet.remark.endsWith(QStringLiteral(" Špatně"));
  return sheet;
}

CountSheetRecord composeCountSheet(storage::TDataSet& table, platform::Dialogs& dialogs, const QDateTime& now,
                                   const QString& worker) {
  CountSheetRecord sheet;
  ChannelNumbers newestCounters{};
  table.Last();
  if (!table.IsEmpty()) {
    sheet.packageSizes = wholeNumbers(table, counting_table::kPackageSizes);
    sheet.coinValues = wholeNumbers(table, counting_table::kCoinValues);
    newestCounters = wholeNumbers(table, counting_table::kSensors);
    while (!table.Bof() && sheet.consistent && !isCountSheet(table)) {
      if (table.FieldByName(counting_table::kSifra).AsBoolean()) {
        sheet.correctCountings = checkedAdd(sheet.correctCountings, 1);
        const ChannelNumbers pieces = wholeNumbers(table, counting_table::kPieces);
        for (std::size_t k = 0; k < pieces.size(); ++k) sheet.pieces[k] = checkedAdd(sheet.pieces[k], pieces[k]);
        if (wholeNumbers(table, counting_table::kPackageSizes) != sheet.packageSizes) {
          dialogs.warn(kPackageSizeChanged);
          sheet.consistent = false;
        }
        if (wholeNumbers(table, counting_table::kCoinValues) != sheet.coinValues) {
          dialogs.warn(kCoinValueChanged);
          sheet.consistent = false;
        }
      }
      table.Prior();
    }
    if (isCountSheet(table)) {
      const ChannelNumbers carried = wholeNumbers(table, counting_table::kSensors);
      for (std::size_t k = 0; k < carried.size(); ++k) sheet.pieces[k] = checkedAdd(sheet.pieces[k], carried[k]);
    }
    sheet.periodStart = records::dateOf(table.FieldByName(counting_table::kDatPc));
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
    table.FieldByName(counting_table::kSifra).setAsBoolean(false);
    table.FieldByName(counting_table::kDatWorker).setValue(records::dateValue(sheet.periodStart));
    table.FieldByName(counting_table::kZdroj).setAsString(kCountSheetSource.toStdString());
    table.FieldByName(counting_table::kPoridil).setAsString(sheet.worker.toStdString());
    table.FieldByName(counting_table::kDatPc).setValue(records::dateValue(sheet.savedOn));
    for (std::size_t k = 0; k < counting_table::kPieces.size(); ++k) {
      table.FieldByName(counting_table::kPieces[k]).setAsFloat(sheet.pieces[k]);
      table.FieldByName(counting_table::kCoinValues[k]).setAsFloat(sheet.coinValues[k]);
      table.FieldByName(counting_table::kPackageSizes[k]).setAsFloat(sheet.packageSizes[k]);
      if (sheet.packageSizes[k] > 0) table.FieldByName(counting_table::kSensors[k]).setAsFloat(sheet.carryOver[k]);
    }
    table.FieldByName(counting_table::kZorensuma).setAsFloat(sheet.correctCountings);
    table.FieldByName(counting_table::kPoznamka).setAsString(sheet.remark.toStdString());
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
