// Joins the machine stand-in to a SimSerialPort in one process: what the console writes reaches
// the machine's command reader, and what the machine sends reaches the console, each after the
// time its bytes take on a 38400 baud line (ten bits a character, so a 57-character count report
// with its CR LF takes about 16 ms). Each direction carries one thing at a time, in order.
#pragma once

#include "machine/machine.h"
#include "platform/sim/sim_serial_port.h"

#include <cstdint>
#include <memory>

namespace zoren::machine {

class SimLink {
 public:
  static constexpr int kBaudRate = 38400;
  static constexpr int kBitsPerCharacter = 10;  // start bit, 8 data bits, stop bit

  // Connects `machine` and `port`; both must outlive the link. Bytes still on the way when the
  // link goes are dropped; lines already handed to the port still arrive.
  SimLink(Machine& machine, platform::SimSerialPort& port, platform::Scheduler& scheduler);
  SimLink(const SimLink&) = delete;
  SimLink& operator=(const SimLink&) = delete;
  ~SimLink();

  // Milliseconds that `characters` take on the line, rounded up.
  static int transmissionMs(std::int64_t characters);

 private:
  // The delay from now after which `characters` sent now have fully arrived, behind whatever is
  // still on the way in the same direction.
  int queueOnLine(std::int64_t& lineFreeAtMs, std::int64_t characters);
  [[nodiscard]] std::int64_t nowMs() const;

  Machine& machine_;
  platform::SimSerialPort& port_;
  platform::Scheduler& scheduler_;
  std::int64_t toMachineFreeAtMs_ = 0;
  std::int64_t toConsoleFreeAtMs_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zoren::machine
