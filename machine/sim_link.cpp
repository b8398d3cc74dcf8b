/*
 * Each direction keeps the time its line next falls free, so bytes queue behind those still in
 * flight. Console bytes are posted to the machine after that delay. Machine lines go to the port
 * with theirs. A weak copy of alive_ lets a posted delivery see that the link is gone.
 */
#include "machine/sim_link.h"

#include <algorithm>

namespace zoren::machine {

SimLink::SimLink(Machine& machine, platform::SimSerialPort& port, platform::Scheduler& scheduler)
    : machine_(machine), port_(port), scheduler_(scheduler) {
  port_.connectPeer([this](const QByteArray& bytes) {
    const int delay = queueOnLine(toMachineFreeAtMs_, bytes.size());
    const std::weak_ptr<bool> alive = alive_;
    scheduler_.post(
        [this, alive, text = bytes.toStdString()] {
          if (!alive.expired()) machine_.receive(text);
        },
        delay);
  });
  machine_.onTransmit([this](const std::string& bytes) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    port_.deliver(QByteArray::fromStdString(bytes), queueOnLine(toConsoleFreeAtMs_, size));
  });
}

SimLink::~SimLink() {
  port_.connectPeer(nullptr);
  machine_.onTransmit(nullptr);
}

int SimLink::transmissionMs(std::int64_t characters) {
  const std::int64_t bits = characters * kBitsPerCharacter;
  // For 59 characters: 590 bits, and 590000 / 38400 = 15.4, rounded up to 16 ms.
  return static_cast<int>((bits * 1000 + kBaudRate - 1) / kBaudRate);
}

int SimLink::queueOnLine(std::int64_t& lineFreeAtMs, std::int64_t characters) {
  const std::int64_t now = nowMs();
  // If the line is busy until 10 ms from now, 59 characters free it at now + 26, and 26 is
  // returned.
  lineFreeAtMs = std::max(lineFreeAtMs, now) + transmissionMs(characters);
  return static_cast<int>(lineFreeAtMs - now);
}

std::int64_t SimLink::nowMs() const { return scheduler_.now().toMSecsSinceEpoch(); }

}  // namespace zoren::machine
