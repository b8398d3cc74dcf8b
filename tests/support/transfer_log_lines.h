// What the transfer log in a program directory holds, line by line, as a test reads it back.
#pragma once

#include "link/transfer_log.h"
#include "storage/codepage.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace zoren::testing {

// Every line of the log, its start line first, each without its CR LF; empty when there is no log.
inline QStringList transferLogLines(const QString& programDirectory) {
  QFile file(QDir(programDirectory).filePath(link::kTransferLogFileName));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const std::string text = storage::fromCodePage(file.readAll().toStdString(), storage::CodePage::Cp1250);
  QStringList lines = QString::fromStdString(text).split(QStringLiteral("\r\n"));
  if (lines.last().isEmpty()) lines.removeLast();  // what follows the last CR LF
  return lines;
}

// The log's entries after its start line.
inline QStringList transferLogEntries(const QString& programDirectory) {
  return transferLogLines(programDirectory).mid(1);
}

}  // namespace zoren::testing
