#include "records/counting_purge.h"

#include "journal/journal.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "records/field_dates.h"
#include "records/partial_copy.h"
#include "records/progress_panel.h"
#include "records/table_fields.h"
#include "storage/file.h"
#include "storage/paged_file.h"
#include "storage/table_dataset.h"
#include "storage/value.h"

#include <QDir>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zoren::records {
namespace {

constexpr const char* kTempName = "temp.dbf";
constexpr const char* kPartialBackupName = "~ZORENZALOHA.DBF";
constexpr const char* kReplacementName = "~ZOREDATA.DBF";
constexpr std::size_t kCopyChunk = 1 << 20;

// DAT_WORKER holds a day (its midnight): it is at or after the cut-off when its day is later, or
// the same day with the cut-off at midnight. An empty date is before every cut-off.
class KeptFrom {
 public:
  explicit KeptFrom(const QDateTime& cutOff)
      : day_(dayNumberOf(cutOff.date())), midnight_(cutOff.time() == QTime(0, 0)) {}
  [[nodiscard]] bool keeps(storage::DayNumber collected) const {
    return collected > day_ || (collected == day_ && midnight_);
  }

 private:
  storage::DayNumber day_;
  bool midnight_;
};

void removeIfPresent(storage::FileSystem& files, const std::string& path) {
  if (files.exists(path)) files.remove(path);
}

// The purge's entry once the table was replaced, or was not. A mark that cannot be written is
// settled at the next start against the table's record count.
void markJournalEntryDone(journal::Journal& journal, std::uint64_t entry) {
  try {
    journal.done(entry);
  } catch (const std::exception&) {
    // Settled at the next start.
  }
}

void dropJournalEntry(journal::Journal& journal, std::uint64_t entry) {
  try {
    journal.drop(entry);
  } catch (const std::exception&) {
    // Settled at the next start.
  }
}

}  // namespace

struct CountingPurge::Paths {
  std::string temp;
  std::string backup;
  std::string partialBackup;
  std::string replacement;
  std::string table;
};

QString purgeBackupName(const QDateTime& moment) {
  return moment.toString(QStringLiteral("yyMMddhh")) + QStringLiteral(".dbf");
}

bool CountingPurge::purge(const QDateTime& cutOff) {
  if (!dialogs_.ask(platform::DialogIcon::Confirmation, kPurgeQuestion)) return false;
  storage::FileSystem& files = counting_.Registry().fileSystem();
  const std::string folder = counting_.fullFolder();
  const auto onDisk = [&](const std::string& name) {
    return files.resolveCase(storage::upperCaseFileName(folder + name));
  };
  Paths paths;
  paths.temp = onDisk(kTempName);
  paths.backup = onDisk(purgeBackupName(scheduler_.now()).toStdString());
  paths.partialBackup = folder + kPartialBackupName;
  paths.replacement = folder + kReplacementName;
  paths.table = files.resolveCase(counting_.tableFilePath());

  const bool filtered = counting_.Filtered();
  panel_.show(QStringLiteral("Zálohuji do:") + QDir::toNativeSeparators(QString::fromStdString(paths.backup)));
  bool replaced = false;
  try {
    if (!counting_.Active()) counting_.Open();
    counting_.setFiltered(false);
    run(cutOff, paths);
    replaced = true;
  } catch (const std::exception& failure) {
    abandonPartialCopy(copy_, files, {paths.partialBackup, paths.replacement});
    try {
      if (!counting_.Active()) counting_.Open();
    } catch (const std::exception&) {
      // Told with the failure below; the table opens at the next start.
    }
    dialogs_.error(QStringLiteral("Záznamy se nepodařilo smazat:\r%1\rTabulka počítání zůstala beze změny.")
                       .arg(QString::fromUtf8(failure.what())));
  }
  if (counting_.Active()) counting_.setFiltered(filtered);
  if (replaced) compactJournal();
  panel_.hide();
  return replaced;
}

void CountingPurge::run(const QDateTime& cutOff, const Paths& paths) {
  storage::FileSystem& files = counting_.Registry().fileSystem();
  removeIfPresent(files, paths.temp);
  writeTable(paths.temp, &cutOff);
  writeTable(paths.partialBackup, nullptr);
  completePartialCopy(files, paths.partialBackup, paths.backup);
  replaceCountingTable(paths);
}

void CountingPurge::writeTable(const std::string& path, const QDateTime* keepFrom) {
  if (copy_.Active()) copy_.Close();
  copy_.setTableName(path);
  const storage::TField& collected = counting_.FieldByName(counting_table::kDatWorker);
  const KeptFrom kept(keepFrom != nullptr ? *keepFrom : QDateTime());
  std::function<bool()> keeps;
  std::function<void(std::int32_t)> copied;
  if (keepFrom != nullptr) {
    keeps = [&] { return kept.keeps(collected.AsDate()); };
    recordsBefore_ = 0;
    keptRanges_.clear();
    copied = [this](std::int32_t record) {
      if (!keptRanges_.empty() && keptRanges_.back().second == record - 1) {
        keptRanges_.back().second = record;
      } else {
        keptRanges_.emplace_back(record, record);
      }
    };
  }
  counting_.CopyRecordsTo(
      copy_,
      [this, keepFrom](std::int32_t done, std::int32_t total) {
        if (keepFrom != nullptr) recordsBefore_ = total;
        walkProgress(done, total);
      },
      keeps, copied);
  copy_.Close();
}

void CountingPurge::replaceCountingTable(const Paths& paths) {
  storage::FileSystem& files = counting_.Registry().fileSystem();
  {
    const std::unique_ptr<storage::File> from = files.open(paths.temp, storage::FileAccess::ReadOnly);
    const std::unique_ptr<storage::File> to = files.create(paths.replacement);
    const std::uint64_t size = from->size();
    std::vector<std::uint8_t> chunk(kCopyChunk);
    for (std::uint64_t offset = 0; offset < size;) {
      const std::size_t got = from->read(offset, chunk);
      to->write(offset, std::span<const std::uint8_t>(chunk.data(), got));
      offset += got;
      walkProgress(static_cast<std::int64_t>(offset), static_cast<std::int64_t>(size));
    }
  }
  counting_.Close();
  std::uint64_t entry = 0;
  if (journal_ != nullptr) {
    journal::Entry purge;
    purge.table = journal::Table::countings;
    purge.operation = journal::Operation::purge;
    purge.recordsBefore = recordsBefore_;
    purge.keptRanges = keptRanges_;
    entry = journal_->begin(std::move(purge));
  }
  try {
    completePartialCopy(files, paths.replacement, paths.table);
  } catch (const std::exception&) {
    if (journal_ != nullptr) dropJournalEntry(*journal_, entry);
    throw;
  }
  if (journal_ != nullptr) markJournalEntryDone(*journal_, entry);
  for (const storage::TIndexDef& index : counting_.Indexes()) {
    const std::string name = index.IndexFile.empty() ? index.SortField : index.IndexFile;
    removeIfPresent(files, files.resolveCase(counting_.fullFolder() + name + ".NDX"));
  }
  counting_.Open();
  counting_.Last();
}

void CountingPurge::compactJournal() {
  if (journal_ == nullptr) return;
  try {
    journal_->compact(serverConfigured_ && serverConfigured_());
  } catch (const std::exception& failure) {
    dialogs_.warn(QStringLiteral("Záznamy jsou smazány, deník změn se však nepodařilo zkrátit:\r%1")
                      .arg(QString::fromUtf8(failure.what())));
  }
}

void CountingPurge::walkProgress(std::int64_t done, std::int64_t total) {
  panel_.setPosition(
      total > 0 ? static_cast<int>(std::lround(static_cast<double>(done) / static_cast<double>(total) * 100.0)) : 100);
  scheduler_.processEvents();
}

}  // namespace zoren::records
