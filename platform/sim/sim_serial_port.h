// An in-memory serial port for tests. The console side uses it as any SerialPort; the far side
// (the machine stand-in, or a test) receives what the console writes through a peer callback and
// sends bytes with deliver(), which reach the console on the scheduler after a delay, as bytes
// that cross a real line. Bytes that arrive while the port is closed are lost, as on a real port.
#pragma once

#include "platform/serial_port.h"

namespace zoren::platform {

class Scheduler;

class SimSerialPort final : public SerialPort {
 public:
  using Peer = std::function<void(const QByteArray&)>;

  explicit SimSerialPort(Scheduler& scheduler) : scheduler_(scheduler) {}

  bool open() override;
  void close() override;
  [[nodiscard]] bool isOpen() const override { return open_; }
  void write(const QByteArray& bytes) override;
  [[nodiscard]] std::optional<LineStates> lineStates() const override { return lineStates_; }
  [[nodiscard]] SerialSettings settings() const override { return settings_; }
  void setSettings(const SerialSettings& settings) override { settings_ = settings; }

  // The far side.
  void connectPeer(Peer peer) { peer_ = std::move(peer); }
  // Sends `bytes` to the console; they arrive `delayMs` from now if the port is open then.
  void deliver(const QByteArray& bytes, int delayMs = 0);

  // Test controls.
  void setOpenFailure(std::optional<QString> message) { openFailure_ = std::move(message); }
  void setWriteFailure(std::optional<QString> message) { writeFailure_ = std::move(message); }
  void setLineStates(std::optional<LineStates> states) { lineStates_ = states; }
  // The device goes away as the program's port reports it: the port closes, then the error.
  void lose(const QString& message);
  // Everything written while open, in order.
  [[nodiscard]] const QByteArray& written() const { return written_; }
  void clearWritten() { written_.clear(); }

 private:
  Scheduler& scheduler_;
  Peer peer_;
  SerialSettings settings_;
  bool open_ = false;
  std::optional<QString> openFailure_;
  std::optional<QString> writeFailure_;
  std::optional<LineStates> lineStates_ = LineStates{};
  QByteArray written_;
};

}  // namespace zoren::platform
