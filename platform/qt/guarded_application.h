// The application object of the program: an error that an event handler does not catch reaches
// the operator as an error message, and the event loop goes on, instead of ending the program.
#pragma once

#include <QApplication>

namespace zoren::platform {

class GuardedApplication final : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace zoren::platform
