/*
 * Relays the real port's events as the tap's own and forwards every write unchanged.
 */
#include "link/port_tap.h"

namespace zoren::link {

PortTap::PortTap(platform::SerialPort& inner) : inner_(inner) {
  inner_.onReceived([this](const QByteArray& bytes) { notifyReceived(bytes); });
  inner_.onAfterOpen([this] { notifyAfterOpen(); });
  inner_.onAfterClose([this] { notifyAfterClose(); });
  inner_.onError([this](const QString& message) { notifyError(message); });
}

void PortTap::write(const QByteArray& bytes) {
  // A write to a closed port still reaches the real port, but the listener does not hear it.
  if (inner_.isOpen() && sent_) sent_(bytes);
  inner_.write(bytes);
}

}  // namespace zoren::link
