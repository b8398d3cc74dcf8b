/*
 * Wraps each event delivery in a try block: an exception that escapes is shown in an error box and
 * the event counts as not handled.
 */
#include "platform/qt/guarded_application.h"

#include "platform/qt/qt_dialogs.h"

#include <exception>

namespace zoren::platform {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    QtDialogs().error(QString::fromUtf8(failure.what()));
  } catch (...) {
    QtDialogs().error(QStringLiteral("Neznámá chyba programu."));
  }
  return false;
}

}  // namespace zoren::platform
