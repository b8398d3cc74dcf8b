/*
 * Simulates a serial port in memory. Scripted open and write failures are reported through the
 * error event. Written bytes pile up in written_ and go to the peer callback, and deliver() posts
 * incoming bytes on the scheduler.
 */
#include "platform/sim/sim_serial_port.h"

#include "platform/scheduler.h"

namespace zoren::platform {

bool SimSerialPort::open() {
  // Opening an open port returns true without a second after-open event.
  if (open_) return true;
  if (openFailure_) {
    notifyError(*openFailure_);
    return false;
  }
  open_ = true;
  notifyAfterOpen();
  return true;
}

void SimSerialPort::close() {
  if (!open_) return;
  open_ = false;
  notifyAfterClose();
}

void SimSerialPort::lose(const QString& message) {
  // The after-close event runs before the error. For a port already closed, only the error is
  // reported.
  close();
  notifyError(message);
}

void SimSerialPort::write(const QByteArray& bytes) {
  if (!open_) return;
  if (writeFailure_) {
    notifyError(*writeFailure_);
    return;
  }
  written_ += bytes;
  if (peer_) peer_(bytes);
}

void SimSerialPort::deliver(const QByteArray& bytes, int delayMs) {
  scheduler_.post(
      [this, bytes] {
        // Bytes that arrive after the port has closed are dropped.
        if (open_) notifyReceived(bytes);
      },
      delayMs);
}

}  // namespace zoren::platform
