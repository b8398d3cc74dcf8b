// What the main window knows of the link, shared by the line intake, the link supervision and the
// jam recovery wizard.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zoren::link {

struct LinkState {
  // Caption of the hidden label `start`: "0" until the first run has set the port up, then "1".
  // While it is "0" nothing received is decoded.
  QString firstRunMarker = QStringLiteral("0");
  // Raised by the link watchdog, zeroed by every received line.
  qint32 silenceCounter = 0;
  // The last complete line received, without CR LF, as its bytes; empty until the machine was
  // first heard.
  QByteArray lastReceivedLine;
  // The machine's version line ("Verze komunikačního protokolu"), as last received.
  QString versionLine;
  // Complete lines received since the start, so that a step can tell whether the machine spoke.
  quint64 linesReceived = 0;

  [[nodiscard]] bool isFirstRun() const { return firstRunMarker == QLatin1String("0"); }
};

}  // namespace zoren::link
