#include "platform/qt/qt_serial_port.h"

#include <QSerialPort>

#if defined(Q_OS_UNIX)
#include <poll.h>
#endif

namespace zoren::platform {
namespace {

QSerialPort::Parity toQt(Parity parity) {
  switch (parity) {
    case Parity::None: return QSerialPort::NoParity;
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits toQt(StopBits stopBits) {
  switch (stopBits) {
    case StopBits::One: return QSerialPort::OneStop;
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
  }
  return QSerialPort::OneStop;
}

QSerialPort::FlowControl toQt(FlowControl flow) {
  switch (flow) {
    case FlowControl::None: return QSerialPort::NoFlowControl;
    case FlowControl::Hardware: return QSerialPort::HardwareControl;
    case FlowControl::Software: return QSerialPort::SoftwareControl;
  }
  return QSerialPort::NoFlowControl;
}

// Errors after which the port cannot go on: the device is gone or refuses to work.
bool isFatal(QSerialPort::SerialPortError error) {
  return error == QSerialPort::ResourceError || error == QSerialPort::PermissionError ||
         error == QSerialPort::DeviceNotFoundError;
}

const QString kHungUp =
    QStringLiteral("Zařízení na druhé straně linky se odpojilo (vytažený kabel, vypnuté nebo odebrané zařízení).");

}  // namespace

QtSerialPort::QtSerialPort() : port_(std::make_unique<QSerialPort>()) {
  // Queued: the port does not announce new bytes again while a handler of its announcement runs,
  // and a handler may run a modal step (the read-back after a settings transfer) that waits for
  // the machine's replies. Taken from the event queue, the bytes are read in every loop.
  QObject::connect(
      port_.get(), &QSerialPort::readyRead, port_.get(),
      [this] {
        const QByteArray bytes = port_->readAll();
        if (!bytes.isEmpty()) {
          notifyReceived(bytes);
        } else if (port_->isOpen() && hungUp()) {
          lose(kHungUp);
        }
      },
      Qt::QueuedConnection);
  QObject::connect(port_.get(), &QSerialPort::errorOccurred,
                   [this](QSerialPort::SerialPortError error) { handleError(error); });
}

QtSerialPort::~QtSerialPort() {
  // The owner's handlers may already be gone; close quietly.
  port_->disconnect();
  port_->close();
}

void QtSerialPort::applyLineSettings() {
  port_->setBaudRate(settings_.baudRate);
  port_->setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits));
  port_->setParity(toQt(settings_.parity));
  port_->setStopBits(toQt(settings_.stopBits));
  port_->setFlowControl(toQt(settings_.flowControl));
  if (settings_.flowControl != FlowControl::Hardware) port_->setRequestToSend(false);
  port_->setDataTerminalReady(false);
  // A pseudo-terminal has no modem lines; refusing to set them is no reason to give up the port.
  port_->clearError();
}

bool QtSerialPort::open() {
  if (port_->isOpen()) return true;
  port_->setPortName(settings_.port);
  if (!port_->open(QIODevice::ReadWrite)) {
    const QString message = port_->errorString();
    port_->clearError();
    notifyError(message);
    return false;
  }
  applyLineSettings();
  notifyAfterOpen();
  return true;
}

void QtSerialPort::close() {
  if (!port_->isOpen()) return;
  port_->close();
  notifyAfterClose();
}

bool QtSerialPort::isOpen() const { return port_->isOpen(); }

void QtSerialPort::write(const QByteArray& bytes) {
  if (!port_->isOpen()) return;
  if (port_->write(bytes) != bytes.size()) notifyError(port_->errorString());
}

std::optional<LineStates> QtSerialPort::lineStates() const {
  if (!port_->isOpen()) return std::nullopt;
  const QSerialPort::PinoutSignals pins = port_->pinoutSignals();
  if (port_->error() != QSerialPort::NoError) {
    port_->clearError();
    return std::nullopt;
  }
  return LineStates{pins.testFlag(QSerialPort::ClearToSendSignal), pins.testFlag(QSerialPort::DataSetReadySignal),
                    pins.testFlag(QSerialPort::DataCarrierDetectSignal),
                    pins.testFlag(QSerialPort::RingIndicatorSignal)};
}

void QtSerialPort::setSettings(const SerialSettings& settings) {
  const bool portChanged = settings.port != settings_.port;
  settings_ = settings;
  if (!port_->isOpen()) return;
  if (portChanged) {
    close();
    open();
  } else {
    applyLineSettings();
  }
}

void QtSerialPort::handleError(int error) {
  const auto kind = static_cast<QSerialPort::SerialPortError>(error);
  if (kind == QSerialPort::NoError || !port_->isOpen()) return;
  if (isFatal(kind)) return lose(port_->errorString());
  // A hung-up line reads zero bytes for ever: each read is a ReadError, and the port would spin.
  if (kind == QSerialPort::ReadError && hungUp()) lose(kHungUp);
}

void QtSerialPort::lose(const QString& message) {
  port_->clearError();
  close();
  notifyError(message);
}

bool QtSerialPort::hungUp() const {
#if defined(Q_OS_UNIX)
  pollfd watched{static_cast<int>(port_->handle()), POLLIN, 0};
  return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
  return false;
#endif
}

}  // namespace zoren::platform
