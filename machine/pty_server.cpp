/*
 * Serves the machine on a pseudo-terminal pair. The constructor sets the slave raw at 38400 baud,
 * makes the master non-blocking, and wires a read notifier on the master to readCommands. Bytes
 * the console writes flow from the master into machine.receive; the machine's lines flow through
 * transmit onto the master.
 */
#include "machine/pty_server.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zoren::machine {

namespace {

// Unread bytes on the slave side beyond which nobody is taken to be listening; a console that
// reads drains the queue long before it holds this much.
constexpr int kUnreadLimit = 1024;

// Reads errno, so it must be built right after the failing call, before anything else can change
// errno.
std::runtime_error systemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

void setFlag(int fd, int getCommand, int setCommand, int flag) {
  const int flags = ::fcntl(fd, getCommand);
  // The flag is ORed into the current flags, so the flags already set stay.
  if (flags < 0 || ::fcntl(fd, setCommand, flags | flag) < 0) throw systemError("fcntl");
}

}  // namespace

PtyServer::PtyServer(Machine& machine) : machine_(machine) {
  if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) < 0) throw systemError("openpty");
  // A throwing constructor runs no destructor, so this block closes both descriptors itself before
  // rethrowing.
  try {
    std::array<char, 256> name{};
    if (::ttyname_r(slave_, name.data(), name.size()) != 0) throw systemError("ttyname_r");
    slavePath_ = QString::fromLocal8Bit(name.data());

    termios mode{};
    if (::tcgetattr(slave_, &mode) < 0) throw systemError("tcgetattr");
    ::cfmakeraw(&mode);
    ::cfsetspeed(&mode, B38400);
    if (::tcsetattr(slave_, TCSANOW, &mode) < 0) throw systemError("tcsetattr");

    // Without O_NONBLOCK the read loop would block the event loop once the master is drained.
    setFlag(master_, F_GETFL, F_SETFL, O_NONBLOCK);
    setFlag(master_, F_GETFD, F_SETFD, FD_CLOEXEC);
    setFlag(slave_, F_GETFD, F_SETFD, FD_CLOEXEC);
  } catch (...) {
    ::close(master_);
    ::close(slave_);
    throw;
  }
  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readCommands(); });
  machine_.onTransmit([this](const std::string& bytes) { transmit(bytes); });
}

PtyServer::~PtyServer() {
  // The transmitter goes first, so no machine line is written to a descriptor about to be closed.
  machine_.onTransmit(nullptr);
  notifier_.reset();
  ::close(master_);
  ::close(slave_);
}

void PtyServer::readCommands() {
  std::array<char, 512> buffer{};
  for (;;) {
    const ssize_t got = ::read(master_, buffer.data(), buffer.size());
    if (got > 0) {
      machine_.receive(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // A read of 0, or an error other than EINTR, ends this burst; the notifier calls again when
    // more arrives.
    return;  // drained (EAGAIN), or nothing more to read
  }
}

void PtyServer::transmit(const std::string& bytes) {
  int unread = 0;
  // If the ioctl fails, nothing is flushed.
  if (::ioctl(slave_, FIONREAD, &unread) == 0 && unread > kUnreadLimit) ::tcflush(slave_, TCIFLUSH);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t put = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of 0, or an error other than EINTR (EAGAIN once the master's buffer is full),
      // gives up the rest of these bytes.
      return;  // the line is full: the rest is lost
    }
  }
}

}  // namespace zoren::machine
