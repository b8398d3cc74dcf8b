// The transfer log "Logfile.zoren" in the program directory: the commands the console sends (by
// their log texts), the lines it receives, and the start, end, login and logout of each run. Text
// in code page 1250, one entry per line, each ending in CR LF; every run appends to the file and
// nothing trims it.
//
// The log is kept only when the setting `logfile` is on when the log is opened at the main
// window's first show; switching the setting off later stops further entries, switching it on
// later does not open the log. A log that cannot be opened or written never stops the console:
// the operator is told once, and the run goes on without a log.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

class QFile;

namespace zoren::platform {
class Dialogs;
}

namespace zoren::link {

inline const QString kTransferLogFileName = QStringLiteral("Logfile.zoren");

class TransferLog {
 public:
  // `keepLog` says whether the setting `logfile` is on now; it is asked at opening and before
  // each entry. `locale` gives the month names and the date and time formats.
  TransferLog(QString programDirectory, platform::Dialogs& dialogs, std::function<bool()> keepLog,
              QLocale locale = QLocale::system());
  ~TransferLog();
  TransferLog(const TransferLog&) = delete;
  TransferLog& operator=(const TransferLog&) = delete;

  // When the log is to be kept: opens the file for appending (creating it) and writes the start
  // line "Program spušťen dne d.mmmm yyyy v hh:mm".
  void open(const QDateTime& now);
  [[nodiscard]] bool isOpen() const;

  // Writes one entry while the log is open and the setting is on.
  void append(const QString& entry);

  // The entries with a time stamp of their own.
  void appendLogin(const QDateTime& now, const QString& workerName);
  void appendAdministratorLogin(const QDateTime& now);
  void appendLogout(const QString& shownName, const QDateTime& now);
  // Writes the end line "Program ukončen dne <date> v <time>" and closes the file.
  void close(const QDateTime& now);

  // The start line's date and time: day without leading zero, ".", the month's full name,
  // space, four-digit year, " v ", hh:mm.
  [[nodiscard]] QString startStamp(const QDateTime& now) const;
  // The system's short date, " v ", the system's long time (without a time zone).
  [[nodiscard]] QString shortDateLongTime(const QDateTime& now) const;

 private:
  // Gives up the log after a failure, telling the operator once.
  void fail(const QString& reason);

  QString path_;
  platform::Dialogs& dialogs_;
  std::function<bool()> keepLog_;
  QLocale locale_;
  std::unique_ptr<QFile> file_;
  bool failureReported_ = false;
};

}  // namespace zoren::link
