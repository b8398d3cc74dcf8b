#include "records/table_copy.h"

#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "records/controls_disabled.h"
#include "records/partial_copy.h"
#include "records/progress_panel.h"
#include "storage/common.h"
#include "storage/paged_file.h"
#include "storage/table_dataset.h"
#include "storage/table_file.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zoren::records {
namespace {

const QString kMissingDirectory =
    QStringLiteral("Nelze provést zálohu.\rProsím, zkontrolujte nastavení cílového adresáře.");

// The name the copy is written under until it is complete, beside the target.
constexpr const char* kPartialCopyName = "~ZORENKOPIE.DBF";

}  // namespace

QString weekdayBackupPath(const QString& directory, const QDate& today, const QLocale& locale) {
  if (directory.isEmpty()) return {};
#if !defined(Q_OS_WIN)
  // "c:\" and its kind name no directory here; taken as a file name it would land in the working
  // directory.
  if (directory.contains(QLatin1Char('\\')) || (directory.size() >= 2 && directory.at(1) == QLatin1Char(':'))) {
    return {};
  }
#endif
  QString path = directory;
  if (!path.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('/'))) path += QDir::separator();
  return path + locale.dayName(today.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(".dbf");
}

bool TableCopier::copyTo(const QString& targetPath) {
  if (motorRuns_()) return false;
  if (targetPath.isEmpty() || !QFileInfo(targetPath).absoluteDir().exists()) {
    dialogs_.inform(kMissingDirectory);
    return false;
  }
  storage::FileSystem& files = copy_.Registry().fileSystem();
  const std::string target = files.resolveCase(
      storage::upperCaseFileName(storage::normaliseTableName(QFileInfo(targetPath).absoluteFilePath().toStdString())));
  const std::string partial = storage::folderOf(target) + kPartialCopyName;

  const bool wasOpen = counting_.Active();
  bool written = false;
  panel_.show(QStringLiteral("Exportuji do:") + targetPath);
  try {
    if (!wasOpen) counting_.Open();
    writeCopy(partial);
    completePartialCopy(files, partial, target);
    written = true;
  } catch (const std::exception& failure) {
    abandonPartialCopy(copy_, files, {partial});
    dialogs_.error(QStringLiteral("Kopii databáze do souboru %1 se nepodařilo zapsat:\r%2\rSoubor nebyl vytvořen.")
                       .arg(QDir::toNativeSeparators(targetPath), QString::fromStdString(failure.what())));
  }
  panel_.hide();
  if (!wasOpen && counting_.Active()) counting_.Close();
  return written;
}

void TableCopier::writeCopy(const std::string& path) {
  if (copy_.Active()) copy_.Close();
  copy_.setTableName(path);
  {
    const ControlsDisabled countingQuiet(counting_);
    const ControlsDisabled copyQuiet(copy_);
    counting_.CopyRecordsTo(copy_, [this](std::int32_t done, std::int32_t total) {
      panel_.setPosition(static_cast<int>(std::lround(static_cast<double>(done) / total * 100.0)));
      scheduler_.processEvents();
    });
  }
  copy_.Close();
}

}  // namespace zoren::records
