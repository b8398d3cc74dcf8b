// The stored text forms of the port settings.
#include "platform/serial_port.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <array>

namespace zoren::platform {
namespace {

// Only these rates are stored as their own number under BaudRate. Any other rate is stored as
// "Custom", with the number under CustomBaudRate.
constexpr std::array kStandardBaudRates = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                           19200, 38400, 56000, 57600, 115200, 128000, 256000};

// The BaudRate text that marks a non-standard rate. On load it is matched ignoring case and
// surrounding spaces.
const QString kCustomBaudRate = QStringLiteral("Custom");

// A fixed table between enum values and their stored texts. textOf gives an empty string for a
// value not in the table. valueOf matches ignoring case, so "odd" reads as Parity::Odd, and it
// gives nothing for unknown text.
template <typename Enum, std::size_t N>
struct TextForms {
  std::array<std::pair<Enum, const char*>, N> forms;

  [[nodiscard]] QString textOf(Enum value) const {
    for (const auto& [candidate, text] : forms) {
      if (candidate == value) return QString::fromLatin1(text);
    }
    return {};
  }
  [[nodiscard]] std::optional<Enum> valueOf(const QString& text) const {
    for (const auto& [candidate, form] : forms) {
      if (text.compare(QLatin1String(form), Qt::CaseInsensitive) == 0) return candidate;
    }
    return std::nullopt;
  }
};

constexpr TextForms<Parity, 5> kParity{{{{Parity::None, "None"},
                                         {Parity::Odd, "Odd"},
                                         {Parity::Even, "Even"},
                                         {Parity::Mark, "Mark"},
                                         {Parity::Space, "Space"}}}};
// Stop bits are stored as "1", "1.5" and "2". "1.50" matches none of them.
constexpr TextForms<StopBits, 3> kStopBits{
    {{{StopBits::One, "1"}, {StopBits::OneAndHalf, "1.5"}, {StopBits::Two, "2"}}}};
constexpr TextForms<FlowControl, 3> kFlowControl{
    {{{FlowControl::None, "None"}, {FlowControl::Hardware, "Hardware"}, {FlowControl::Software, "Software"}}}};

bool isStandardBaudRate(qint32 rate) {
  return std::find(kStandardBaudRates.begin(), kStandardBaudRates.end(), rate) != kStandardBaudRates.end();
}

// Gives nothing for a missing value, non-integer text, zero or a negative number. Surrounding
// spaces are allowed: " 9600 " gives 9600, "9600.5" and "-1" give nothing.
std::optional<int> positiveNumber(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  const int number = text->trimmed().toInt(&ok);
  if (!ok || number <= 0) return std::nullopt;
  return number;
}

}  // namespace

void storeSerialSettings(SettingsStore& store, const QString& keyPath, const SerialSettings& settings) {
  store.setValue(keyPath, QStringLiteral("Port"), settings.port);
  // For example, 38400 is stored as "38400", and 31250 as "Custom" plus "31250". With a standard
  // rate, an older CustomBaudRate value is left as it was; it is not read back, because BaudRate
  // is then not "Custom".
  if (isStandardBaudRate(settings.baudRate)) {
    store.setValue(keyPath, QStringLiteral("BaudRate"), QString::number(settings.baudRate));
  } else {
    store.setValue(keyPath, QStringLiteral("BaudRate"), kCustomBaudRate);
    store.setValue(keyPath, QStringLiteral("CustomBaudRate"), QString::number(settings.baudRate));
  }
  store.setValue(keyPath, QStringLiteral("StopBits"), kStopBits.textOf(settings.stopBits));
  store.setValue(keyPath, QStringLiteral("DataBits"), QString::number(settings.dataBits));
  store.setValue(keyPath, QStringLiteral("Parity"), kParity.textOf(settings.parity));
  store.setValue(keyPath, QStringLiteral("FlowControl"), kFlowControl.textOf(settings.flowControl));
}

SerialSettings loadSerialSettings(const SettingsStore& store, const QString& keyPath, SerialSettings defaults) {
  SerialSettings settings = std::move(defaults);
  // A missing, empty or all-space port keeps the default; any other port is stored trimmed.
  if (const auto port = store.value(keyPath, QStringLiteral("Port")); port && !port->trimmed().isEmpty()) {
    settings.port = port->trimmed();
  }
  const auto baudText = store.value(keyPath, QStringLiteral("BaudRate"));
  // When BaudRate is "Custom" but CustomBaudRate is missing or not a positive number, the default
  // rate stays.
  if (baudText && baudText->trimmed().compare(kCustomBaudRate, Qt::CaseInsensitive) == 0) {
    if (const auto rate = positiveNumber(store.value(keyPath, QStringLiteral("CustomBaudRate")))) {
      settings.baudRate = *rate;
    }
  } else if (const auto rate = positiveNumber(baudText)) {
    settings.baudRate = *rate;
  }
  // Only 5 to 8 data bits are taken; "9" or "0" keeps the default.
  if (const auto bits = positiveNumber(store.value(keyPath, QStringLiteral("DataBits")));
      bits && *bits >= 5 && *bits <= 8) {
    settings.dataBits = *bits;
  }
  if (const auto text = store.value(keyPath, QStringLiteral("StopBits"))) {
    // Unknown text keeps the value already there, through value_or.
    settings.stopBits = kStopBits.valueOf(text->trimmed()).value_or(settings.stopBits);
  }
  if (const auto text = store.value(keyPath, QStringLiteral("Parity"))) {
    settings.parity = kParity.valueOf(text->trimmed()).value_or(settings.parity);
  }
  if (const auto text = store.value(keyPath, QStringLiteral("FlowControl"))) {
    settings.flowControl = kFlowControl.valueOf(text->trimmed()).value_or(settings.flowControl);
  }
  return settings;
}

}  // namespace zoren::platform
