/*
 * Keeps the transfer log file open between open and close, and turns every entry into a code page
 * 1250 line that ends in CR LF and is flushed at once. Both open and append ask keepLog first, so
 * switching the setting off stops writing during the run. Any failed open or write drops the file
 * through fail, which warns the operator only the first time in the object's life.
 */
#include "link/transfer_log.h"

#include "platform/dialogs.h"
#include "storage/codepage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zoren::link {
namespace {

// The locale's long time format without its time zone: Qt's long formats name the zone, the
// console's log lines do not.
QString longTimeFormat(const QLocale& locale) {
  // Removes each run of t letters, with optional parentheses and the whitespace before it, so
  // "HH:mm:ss t" becomes "HH:mm:ss".
  static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
  return locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

}  // namespace

TransferLog::TransferLog(QString programDirectory, platform::Dialogs& dialogs, std::function<bool()> keepLog,
                         QLocale locale)
    : path_(QDir(programDirectory).filePath(kTransferLogFileName)),
      dialogs_(dialogs),
      keepLog_(std::move(keepLog)),
      locale_(std::move(locale)) {}

TransferLog::~TransferLog() = default;

bool TransferLog::isOpen() const { return file_ != nullptr; }

void TransferLog::open(const QDateTime& now) {
  // Opening twice does nothing, and with the setting off no file is created at all.
  if (isOpen() || !keepLog_()) return;
  auto file = std::make_unique<QFile>(path_);
  // Append mode keeps earlier runs' entries. The file is stored only after a successful open, so
  // isOpen stays false on failure.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
    fail(file->errorString());
    return;
  }
  file_ = std::move(file);
  append(QStringLiteral("Program spušťen dne ") + startStamp(now));
}

void TransferLog::append(const QString& entry) {
  if (!isOpen() || !keepLog_()) return;
  // The entry goes to the code page conversion as UTF-8 text, and the line ending is added after
  // it.
  const std::string bytes = storage::toCodePage(entry.toStdString(), storage::CodePage::Cp1250) + "\r\n";
  const auto size = static_cast<qint64>(bytes.size());
  // Flushed at once, so that what was logged before a crash or a power cut is on the disk.
  if (file_->write(bytes.data(), size) != size || !file_->flush()) fail(file_->errorString());
}

void TransferLog::appendLogin(const QDateTime& now, const QString& workerName) {
  append(shortDateLongTime(now) + QStringLiteral(" se přihlásil ") + workerName);
}

void TransferLog::appendAdministratorLogin(const QDateTime& now) { appendLogin(now, QStringLiteral("ADMINISTRÁTOR")); }

void TransferLog::appendLogout(const QString& shownName, const QDateTime& now) {
  // Unlike login, the logout stamp has a fixed day.month.year format that does not depend on the
  // locale.
  append(shownName + QStringLiteral(" se odhlásil: ") + now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

void TransferLog::close(const QDateTime& now) {
  if (!isOpen()) return;
  append(QStringLiteral("Program ukončen dne ") + shortDateLongTime(now));
  // The end line is written first, while isOpen still holds; resetting the pointer then closes the
  // file.
  file_.reset();
}

QString TransferLog::startStamp(const QDateTime& now) const {
  const QDate date = now.date();
  return QString::number(date.day()) + QLatin1Char('.') + locale_.standaloneMonthName(date.month()) + QLatin1Char(' ') +
         date.toString(QStringLiteral("yyyy")) + QStringLiteral(" v ") + now.time().toString(QStringLiteral("hh:mm"));
}

QString TransferLog::shortDateLongTime(const QDateTime& now) const {
  return locale_.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" v ") +
         locale_.toString(now.time(), longTimeFormat(locale_));
}

void TransferLog::fail(const QString& reason) {
  // The file is dropped before the check, so later appends do nothing even after the warning has
  // already been shown.
  file_.reset();
  if (failureReported_) return;
  failureReported_ = true;
  dialogs_.warn(QStringLiteral("Do souboru přenosů %1 nelze zapisovat:\r%2\rPřenosy se do příštího "
                               "spuštění programu nezaznamenávají.")
                    .arg(QDir::toNativeSeparators(path_), reason));
}

}  // namespace zoren::link
