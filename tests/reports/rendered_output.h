// Reading rendered reports back: a PDF's text through pdftotext, its page count and fonts
// through pdfinfo and pdffonts (poppler-utils).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zoren::reports::testing {

// The standard output of `program arguments…`; empty when it could not run.
inline QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& path) {
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

inline int pdfPages(const QString& path) {
  const QString info = runTool(QStringLiteral("pdfinfo"), {path});
  for (const QString& line : info.split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return -1;
}

// The rows of pdffonts after its two heading lines.
inline QStringList pdfFonts(const QString& path) {
  QStringList lines = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines.mid(2);
}

}  // namespace zoren::reports::testing
