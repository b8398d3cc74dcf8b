/*
 * Turns the current counting and its typed inputs into one row of the counting table and, once the
 * row is written, starts the next counting. saveCounting first checks that a source is chosen and
 * that the coins are new. It then composes the record, parsing banknotes and inventory and
 * test-computing the figures, and any of these may refuse. Next it appends the record, resets the
 * counting state and checks the counters. Each refusal is shown to the operator and returns false,
 * with the counting left on screen.
 */
#include "counting/counting_saver.h"

#include "common/checked_int.h"
#include "counting/form1.h"
#include "counting/reset_menu.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "records/counting_calc.h"
#include "records/field_dates.h"
#include "records/table_fields.h"
#include "storage/common.h"
#include "storage/messages.h"
#include "storage/table_dataset.h"

#include <QLocale>

#include <cmath>

namespace zoren::counting {
namespace {

namespace counting_table = records::counting_table;
using settings::kChannels;
using settings::slotOf;

const QString kNotSaved = QStringLiteral("Počítání nebylo uloženo.");
const QString kAlreadySaved = QStringLiteral("Toto počítání je již uloženo.\rStejné mince se neukládají podruhé.");

// A numeric field of the counting table (N 16.2) holds at most 13 digits before the point.
constexpr double kLargestStoredAmount = 9'999'999'999'999.0;

// Blank text counts as 0 banknotes. Anything toInt refuses, such as "12a", "1.5" or a number
// outside int's range, throws with the text as typed.
qint32 banknotesOf(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const int value = trimmed.toInt(&ok);
  if (!ok) {
    throw CountingInputError(QStringLiteral("Bankovky nejsou celé číslo: „") + text + QStringLiteral("“.\r") +
                             kNotSaved);
  }
  return value;
}

// The inventory edit takes the system's decimal separator; "," and "." are both read as the point.
double inventoryOf(const QString& text) {
  // Example: " 12,5 " trims to "12,5", becomes "12.5" and reads as 12.5 in the C locale, whatever
  // the system's locale. NaN, infinity and magnitudes above kLargestStoredAmount are refused like
  // unparsable text.
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  QString normalised = trimmed;
  normalised.replace(QLatin1Char(','), QLatin1Char('.'));
  const double value = QLocale::c().toDouble(normalised, &ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > kLargestStoredAmount) {
    throw CountingInputError(QStringLiteral("Inventura není číslo: „") + text + QStringLiteral("“.\r") + kNotSaved);
  }
  return value;
}

// toStdString yields UTF-8, which is what the dataset's string setters are given here.
std::string utf8(const QString& text) { return text.toStdString(); }

void setChannelFields(storage::TTableDataset& table, const records::ChannelFieldNames& names,
                      const PerChannel<qint32>& values) {
  // Slot i of `values` goes to the field names[i]; both tables are laid out by channel slot.
  for (std::size_t slot = 0; slot < values.size(); ++slot) {
    table.FieldByName(names[slot]).setAsFloat(values[slot]);
  }
}

}  // namespace

QString countingRemark(const QString& note, const CurrentCounting& counting) {
  QString remark = note;
  // Only a counting in correction mode gets extra text: the marker, the coin value of each
  // corrected channel in kChannels order, a carriage return and the note again. Example: note "X"
  // with corrected channels of values 5 and 20 gives "X Blokace třídící dráhy. Dráha:5
  // Dráha:20\rX". The cut to kRemarkLength then trims from the end.
  if (counting.correctionMode) {
    remark += QStringLiteral(" Blokace třídící dráhy.");
    for (const Channel channel : kChannels) {
      if (counting.corrected(channel))
        remark += QStringLiteral(" Dráha:") + QString::number(counting[channel].coinValue);
    }
    remark += QLatin1Char('\r') + note;
  }
  return remark.left(kRemarkLength);
}

CountingRecord composeCountingRecord(bool correct, const CurrentCounting& counting, const CountingInputs& inputs,
                                     qint32 sum, const QString& worker, const QDate& today) {
  CountingRecord record;
  record.correct = correct;
  record.savedOn = today;
  record.collectedOn = inputs.collectionDate;
  record.worker = worker;
  record.source = inputs.source;
  record.sum = sum;
  // banknotesOf and inventoryOf may throw CountingInputError, which abandons the record before
  // anything is written.
  record.banknotes = banknotesOf(inputs.banknotes);
  record.inventory = inventoryOf(inputs.inventory);
  record.remark = countingRemark(inputs.note, counting);
  // computeFigures takes double arrays, so the slot-ordered pieces and coin values are copied into
  // these as the loop fills the record.
  std::array<double, 6> pieces{};
  std::array<double, 6> coinValues{};
  for (const Channel channel : kChannels) {
    const std::size_t slot = slotOf(channel);
    record.pieces[slot] = piecesOf(counting, channel);
    record.counts[slot] = counting[channel].machineCount;
    record.capacities[slot] = counting[channel].hopperCapacity;
    record.coinValues[slot] = counting[channel].coinValue;
    pieces[slot] = record.pieces[slot];
    coinValues[slot] = record.coinValues[slot];
  }
  // Every reader of the table computes the record's figures; a record whose figures leave the
  // 32-bit range would be written and then fail every reader (the start-up among them).
  records::computeFigures(pieces, coinValues, record.banknotes);
  return record;
}

void appendCountingRecord(storage::TTableDataset& table, const CountingRecord& record) {
  // Append runs outside the try: if it throws, no inserted row exists to cancel.
  table.Append();
  try {
    table.FieldByName(counting_table::kSifra).setAsBoolean(record.correct);
    table.FieldByName(counting_table::kDatPc).setValue(records::dateValue(record.savedOn));
    table.FieldByName(counting_table::kDatWorker).setValue(records::dateValue(record.collectedOn));
    table.FieldByName(counting_table::kPoridil).setAsString(utf8(record.worker));
    table.FieldByName(counting_table::kZdroj).setAsString(utf8(record.source));
    setChannelFields(table, counting_table::kCoinValues, record.coinValues);
    setChannelFields(table, counting_table::kPieces, record.pieces);
    setChannelFields(table, counting_table::kSensors, record.counts);
    setChannelFields(table, counting_table::kPackageSizes, record.capacities);
    table.FieldByName(counting_table::kZorensuma).setAsFloat(record.sum);
    table.FieldByName(counting_table::kPoznamka).setAsString(utf8(record.remark));
    table.FieldByName(counting_table::kBankovky).setAsFloat(record.banknotes);
    table.FieldByName(counting_table::kInventura).setAsFloat(record.inventory);
    table.Post();
  } catch (...) {
    // A row left in insert mode would be posted by the next Post of anyone sharing the table.
    if (table.State() == storage::DataSetState::Insert) table.Cancel();
    throw;
  }
}

CountingSaver::CountingSaver(Form1& counting, storage::TTableDataset& countingTable, settings::SettingsRecord& settings,
                             platform::Scheduler& scheduler, platform::Dialogs& dialogs,
                             std::function<QString()> delnik)
    : counting_(counting),
      table_(countingTable),
      settings_(settings),
      scheduler_(scheduler),
      dialogs_(dialogs),
      delnik_(std::move(delnik)) {}

bool CountingSaver::saveCounting(bool correct) {
  // Without a selected source, nothing is shown and nothing is saved.
  if (!counting_.sourceSelected()) return false;
  if (counting_.savedWithoutNewCoins()) {
    dialogs_.inform(kAlreadySaved);
    return false;
  }
  CountingRecord record;
  try {
    // An empty delnik_ gives an empty worker. The date comes from the scheduler, the same clock
    // startNextCounting uses for the fresh inputs.
    record = composeCountingRecord(correct, counting_.counting(), counting_.inputs(), counting_.shownSum(),
                                   delnik_ ? delnik_() : QString(), scheduler_.now().date());
  } catch (const CountingInputError& error) {
    dialogs_.error(error.message());
    return false;
  } catch (const IntegerOverflow& overflow) {
    // The exception's what() text is shown in the parentheses.
    dialogs_.error(QStringLiteral("Počítání nelze uložit: součet kusů a hodnot mincí přesahuje rozsah "
                                  "32bitového čísla.\rZkontrolujte hodnoty mincí a kapacity zásobníků (") +
                   QString::fromUtf8(overflow.what()) + QStringLiteral(").\r") + kNotSaved);
    return false;
  }
  // Only a written record resets the counting; after a failed write the counting and inputs stay
  // as they were.
  if (!store(record)) return false;
  startNextCounting();
  checkCountersAndResetSum(counting_, settings_, dialogs_);
  return true;
}

// Only StorageError is caught here; any other exception from the append passes on through
// saveCounting.
bool CountingSaver::store(const CountingRecord& record) {
  try {
    appendCountingRecord(table_, record);
    return true;
  } catch (const storage::StorageError& error) {
    // The engine has put the table and its index files back as they were.
    dialogs_.error(QStringLiteral("Počítání se nepodařilo zapsat do tabulky počítání:\r") +
                   QString::fromUtf8(error.what()) + QLatin1Char('\r') + kNotSaved +
                   QStringLiteral(" Zůstává na obrazovce; po odstranění příčiny je uložte znovu."));
    return false;
  }
}

void CountingSaver::startNextCounting() {
  counting_.markSaved();
  // The source is cleared, so the operator picks one afresh for the next counting.
  counting_.selectSource(QString());
  CurrentCounting& counting = counting_.counting();
  // Correction mode and every correction flag are cleared, and the motor-start snapshots are
  // retaken from the channels as they stand now. A later jam in the next counting therefore
  // corrects from this point, not from the earlier motor start.
  counting.correctionMode = false;
  counting.correctionFlags = {};
  counting.motorStartSnapshots = counting.channels;
  counting_.startFreshInputs(scheduler_.now().date());
  counting_.focusSourcePicker();
}

}  // namespace zoren::counting
