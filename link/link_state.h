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
  // Replies to queries received since the start (the version line and the settings replies; not
  // the count and motor reports the machine sends of itself, not acknowledgements), so that a
  // step can tell whether the machine answered its queries.
  quint64 repliesReceived = 0;

  [[nodiscard]] bool isFirstRun() const { return firstRunMarker == QLatin1String("0"); }
};

}  // namespace zoren::link
