// Finding a window's controls by their object names, as a test looks at them.
#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace zoren::testing {

// The child of `parent` named `name`; throws when the window has no such control.
template <typename Widget>
Widget& child(const QObject& parent, const QString& name) {
  auto* widget = parent.findChild<Widget*>(name);
  if (widget == nullptr) throw std::runtime_error("no control " + name.toStdString());
  return *widget;
}

template <typename Widget>
Widget& child(const QObject& parent, const char* name) {
  return child<Widget>(parent, QString::fromLatin1(name));
}

}  // namespace zoren::testing
