/*
 * Opens a raw pseudo-terminal pair, holds both ends, and moves bytes through the master end, which
 * is non-blocking so reads can poll while the Qt event loop runs.
 */
#include "tests/support/pseudo_terminal.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <array>
#include <stdexcept>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zoren::testing {

PseudoTerminal::PseudoTerminal() {
  std::array<char, 256> name{};
  termios raw{};
  // Raw mode turns off echo, line editing and newline translation, so bytes pass unchanged as on a
  // serial cable.
  cfmakeraw(&raw);
  if (openpty(&master_, &slave_, name.data(), &raw, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  slavePath_ = QString::fromLocal8Bit(name.data());
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  close(slave_);
  if (master_ >= 0) close(master_);
}

void PseudoTerminal::hangUp() {
  if (master_ >= 0) close(master_);
  // Setting -1 keeps the destructor from closing the master a second time.
  master_ = -1;
}

void PseudoTerminal::writeToSlave(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0) throw std::runtime_error("write to the pseudo-terminal failed");
    done += n;
  }
}

QByteArray PseudoTerminal::readFromSlave(qsizetype expectedSize, std::chrono::milliseconds timeout) {
  QByteArray received;
  QElapsedTimer clock;
  clock.start();
  std::array<char, 512> buffer{};
  while (received.size() < expectedSize && clock.elapsed() < timeout.count()) {
    // Events run first for up to 10 ms so the code under test can write; with nothing waiting, the
    // loop sleeps 2 ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      received.append(buffer.data(), n);
    } else {
      usleep(2000);
    }
  }
  // Shorter than expectedSize on timeout, and possibly longer, since each read takes up to 512
  // bytes.
  return received;
}

}  // namespace zoren::testing
