// The serial line to the machine: open and close, write a text, received bytes delivered on the
// event thread, after-open / after-close / error events, the modem line states, and the port
// settings with their store under a registry-style key.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zoren::platform {

class SettingsStore;

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class FlowControl { None, Hardware, Software };

// The line settings. Defaults are the machine's: COM1, 38400 baud, 8N1, no flow control.
struct SerialSettings {
  QString port = QStringLiteral("COM1");
  qint32 baudRate = 38400;
  int dataBits = 8;
  Parity parity = Parity::None;
  StopBits stopBits = StopBits::One;
  FlowControl flowControl = FlowControl::None;

  friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

// The modem input lines; a port that cannot read them (a pseudo-terminal) reports nothing.
struct LineStates {
  bool cts = false;
  bool dsr = false;
  bool rlsd = false;
  bool ring = false;
};

class SerialPort {
 public:
  using ReceiveHandler = std::function<void(const QByteArray&)>;
  using EventHandler = std::function<void()>;
  using ErrorHandler = std::function<void(const QString&)>;

  virtual ~SerialPort() = default;

  // Opens the port with the current settings. On success the after-open event has run when this
  // returns true; on failure the error event has run and the port stays closed.
  virtual bool open() = 0;
  // Closes an open port and runs the after-close event; does nothing when it is closed.
  virtual void close() = 0;
  [[nodiscard]] virtual bool isOpen() const = 0;

  // Queues the bytes for sending; returns when the port has taken them. Does nothing while
  // closed. A failed write runs the error event.
  virtual void write(const QByteArray& bytes) = 0;

  [[nodiscard]] virtual std::optional<LineStates> lineStates() const = 0;

  [[nodiscard]] virtual SerialSettings settings() const = 0;
  // Applies at once, also to an open port.
  virtual void setSettings(const SerialSettings& settings) = 0;

  void onReceived(ReceiveHandler handler) { received_ = std::move(handler); }
  void onAfterOpen(EventHandler handler) { afterOpen_ = std::move(handler); }
  void onAfterClose(EventHandler handler) { afterClose_ = std::move(handler); }
  void onError(ErrorHandler handler) { error_ = std::move(handler); }

 protected:
  void notifyReceived(const QByteArray& bytes) {
    if (received_) received_(bytes);
  }
  void notifyAfterOpen() {
    if (afterOpen_) afterOpen_();
  }
  void notifyAfterClose() {
    if (afterClose_) afterClose_();
  }
  void notifyError(const QString& message) {
    if (error_) error_(message);
  }

 private:
  ReceiveHandler received_;
  EventHandler afterOpen_;
  EventHandler afterClose_;
  ErrorHandler error_;
};

// The port settings kept as string values "Port", "BaudRate", "StopBits", "DataBits", "Parity"
// and "FlowControl" under `keyPath` (and "CustomBaudRate" for a baud rate that is not standard).
void storeSerialSettings(SettingsStore& store, const QString& keyPath, const SerialSettings& settings);
// Reads what is stored over `defaults`; a missing or unreadable value keeps the default.
SerialSettings loadSerialSettings(const SettingsStore& store, const QString& keyPath, SerialSettings defaults = {});

}  // namespace zoren::platform
