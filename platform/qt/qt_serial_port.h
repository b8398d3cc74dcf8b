// The serial port of the program, on QSerialPort. Received bytes arrive on the event thread. DTR
// and RTS are held inactive, as the machine's line wants. A port whose modem lines cannot be
// read (a pseudo-terminal) reports no line states and stays open. A port that is lost (the device
// gone, or the line hung up: the cable pulled, the far end closed) is closed, then reported
// through the error event, once.
#pragma once

#include "platform/serial_port.h"

#include <memory>

class QSerialPort;

namespace zoren::platform {

class QtSerialPort final : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  bool open() override;
  void close() override;
  [[nodiscard]] bool isOpen() const override;
  void write(const QByteArray& bytes) override;
  [[nodiscard]] std::optional<LineStates> lineStates() const override;
  [[nodiscard]] SerialSettings settings() const override { return settings_; }
  void setSettings(const SerialSettings& settings) override;

 private:
  void applyLineSettings();
  void handleError(int error);
  // Closes the port and reports `message`.
  void lose(const QString& message);
  // The far end hung up: the line reports hang-up (or is no longer valid).
  [[nodiscard]] bool hungUp() const;

  std::unique_ptr<QSerialPort> port_;
  SerialSettings settings_;
};

}  // namespace zoren::platform
