// The console's serial port seen through a tap: every call goes on to the real port unchanged,
// and the tap tells a listener of each text that reaches an open port. The communication window's
// Tx lamp lights from it; the commands keep going through `SendCommand` alone.
#pragma once

#include "platform/serial_port.h"

#include <functional>

namespace zoren::link {

class PortTap final : public platform::SerialPort {
 public:
  using SentHandler = std::function<void(const QByteArray&)>;

  // Takes over the real port's event handlers; `inner` must outlive the tap.
  explicit PortTap(platform::SerialPort& inner);

  bool open() override { return inner_.open(); }
  void close() override { inner_.close(); }
  [[nodiscard]] bool isOpen() const override { return inner_.isOpen(); }
  // The listener hears the bytes before the real port takes them, and only while it is open.
  void write(const QByteArray& bytes) override;
  [[nodiscard]] std::optional<platform::LineStates> lineStates() const override { return inner_.lineStates(); }
  [[nodiscard]] platform::SerialSettings settings() const override { return inner_.settings(); }
  void setSettings(const platform::SerialSettings& settings) override { inner_.setSettings(settings); }

  void onSent(SentHandler handler) { sent_ = std::move(handler); }

 private:
  platform::SerialPort& inner_;
  SentHandler sent_;
};

}  // namespace zoren::link
