/*
 * Turns the serial port's byte stream into lines and applies each line to the link state, the
 * transfer log, the settings record and the counting hooks. receive queues bytes and feeds them
 * one at a time to TerminalChar, which collects a line and passes its content to handleLine.
 * handleLine logs the line, takes acknowledgements and the version line, and checks the checksum.
 * It then hands data lines to handleDataLine, which decodes fixed-position hex fields using the
 * tables below.
 */
#include "link/line_intake.h"

#include "link/line_checksum.h"
#include "link/link_state.h"
#include "link/transfer_log.h"
#include "platform/scheduler.h"
#include "settings/settings_record.h"
#include "storage/codepage.h"

#include <optional>
#include <string_view>
#include <utility>

namespace zoren::link {
namespace {

using settings::Channel;
using settings::kChannels;
using settings::Setting;

// Accepts both cases, although LineChecksumOk matches only upper-case checksums; -1 for any other
// character lets the caller reject the whole field.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The hexadecimal field of `width` characters at `position`, or nothing when one of them is not
// a hex digit. The caller has checked that the field lies within the line.
std::optional<qint32> hexValue(const QByteArray& line, qsizetype position, qsizetype width) {
  // The value is accumulated unsigned. Fields are at most 6 digits (24 bits), so the cast to
  // qint32 keeps the value: "00012C" gives 300.
  quint32 value = 0;
  for (qsizetype i = position; i < position + width; ++i) {
    const int digit = hexDigit(line.at(i));
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<quint32>(digit);
  }
  return static_cast<qint32>(value);
}

// Used for reply fields that have a default; count report fields go through hexValue instead,
// since a count has none.
qint32 hexField(const QByteArray& line, qsizetype position, qsizetype width, qint32 fallback) {
  return hexValue(line, position, width).value_or(fallback);
}

// Fields of the replies that carry one value per channel: where each channel's field starts.
struct ChannelFields {
  // Content length, checksum included, that must be present before any field is read: a capacity
  // reply's six 4-digit fields start at 4 … 34, the last ends at 38, and two checksum characters
  // make 40.
  qsizetype minimumLength;
  std::array<qsizetype, 6> positions;
};

// Six 6-digit counts at 1, 9, … 41 (two unread characters after each), the 6-digit sum base at 49
// ending at 55, and the checksum at 55 and 56 give 57 characters.
constexpr ChannelFields kCountFields{57, {1, 9, 17, 25, 33, 41}};
constexpr qsizetype kSumBasePosition = 49;
constexpr ChannelFields kCapacityFields{40, {4, 10, 16, 22, 28, 34}};
constexpr ChannelFields kCoinValueFields{28, {4, 8, 12, 16, 20, 24}};
constexpr ChannelFields kDetectFields{22, {4, 7, 10, 13, 16, 19}};

constexpr ChannelValues kDefaultCapacities{1000, 1000, 1000, 500, 500, 500};
constexpr ChannelValues kDefaultCoinValues{1, 2, 5, 10, 20, 50};

// The six machine counts and the sum base of a count report, or nothing when one of its fields is
// damaged: a count has no default, so such a report is dropped as a whole.
std::optional<std::pair<ChannelValues, qint32>> countReportFields(const QByteArray& line) {
  ChannelValues counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const std::optional<qint32> count = hexValue(line, kCountFields.positions[i], 6);
    if (!count) return std::nullopt;
    counts[i] = *count;
  }
  const std::optional<qint32> sumBase = hexValue(line, kSumBasePosition, 6);
  if (!sumBase) return std::nullopt;
  return std::pair{counts, *sumBase};
}

// Each field falls back to its own slot's default, so one damaged field leaves the other five as
// received.
ChannelValues channelHexFields(const QByteArray& line, const ChannelFields& fields, qsizetype width,
                               const ChannelValues& defaults) {
  ChannelValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = hexField(line, fields.positions[i], width, defaults[i]);
  }
  return values;
}

bool startsWith(const QByteArray& line, const char* prefix) { return line.startsWith(prefix); }

// A received line as text: the machine speaks ASCII; anything else is read in code page 1250,
// the code page of the log.
QString textOf(const QByteArray& line) {
  return QString::fromStdString(storage::fromCodePage(line.toStdString(), storage::CodePage::Cp1250));
}

}  // namespace

// For "L17D": 'L' (76) + '1' (49) = 125 = 0x7D, which matches the last two characters; "L17d"
// fails.
bool LineChecksumOk(const QByteArray& content) {
  const qsizetype n = content.size();
  if (n < 2 || n > kMaxLineLength) return false;
  const std::string_view text(content.constData(), static_cast<std::size_t>(n));
  return lineChecksum(text.substr(0, text.size() - 2)) == text.substr(text.size() - 2);
}

void LineIntake::receive(const QByteArray& bytes) {
  // The queue is cleared only when everything delivered has been handled. A delivery nested inside
  // TerminalChar (through processEvents) therefore appends behind characters still waiting, and
  // its own loop handles those first.
  if (nextPending_ == pending_.size()) {
    pending_.clear();
    nextPending_ = 0;
  }
  pending_ += bytes;
  while (nextPending_ < pending_.size()) TerminalChar(pending_.at(nextPending_++));
}

void LineIntake::TerminalChar(char character) {
  // Before the first-run set-up, characters are dropped without being buffered, so no partial line
  // carries over.
  if (state_.isFirstRun()) return;
  // Cleared before the append, so the character that reaches the bound starts the new collection.
  if (buffer_.size() >= kMaxBufferedCharacters) buffer_.clear();
  buffer_ += character;
  if (buffer_.size() > 3 && buffer_.endsWith("\r\n")) {
    // The buffer is emptied before handleLine, so characters handled during a count report's event
    // processing start a fresh line.
    const QByteArray content = buffer_.chopped(2);
    buffer_.clear();
    handleLine(content);
  }
}

void LineIntake::handleLine(const QByteArray& content) {
  // Only the log skips a repeat; the line still updates lastReceivedLine, zeroes the silence
  // counter and is decoded again.
  if (content != state_.lastReceivedLine) {
    log_.append(textOf(content));
  }
  state_.lastReceivedLine = content;
  state_.silenceCounter = 0;

  const qsizetype n = content.size();
  // Both tests come before the checksum check, so these lines need none; the middle character is
  // never looked at.
  if (n >= 3 && content.at(0) == 'O' && content.at(2) == 'K') return;  // acknowledgement
  if (n >= 3 && content.at(0) == '=' && content.at(2) == '=') {
    state_.versionLine = textOf(content);
    ++state_.repliesReceived;
    return;
  }
  if (!LineChecksumOk(content)) return;
  // Counts every data line that passes the checksum, including lines that no case below
  // recognises.
  if (content.at(0) != 'U' && content.at(0) != 'M') ++state_.repliesReceived;
  handleDataLine(content);
}

void LineIntake::handleDataLine(const QByteArray& line) {
  const qsizetype n = line.size();
  switch (line.at(0)) {
    case 'U': {
      if (n < kCountFields.minimumLength) return;
      const auto fields = countReportFields(line);
      if (!fields) return;
      counting_.storeCountReport(fields->first, fields->second);
      scheduler_.processEvents();
      counting_.processCountReport();
      scheduler_.processEvents();
      return;
    }
    case 'P':
      // 'P', two hex digits and the checksum make 5; a damaged field gives 50.
      if (n >= 5) settings_.setNumber(Setting::dobareverse, hexField(line, 1, 2, 50));
      return;
    case 'M':
      // Reading index 1 stays within the line, because LineChecksumOk needed at least two
      // characters.
      if (line.at(1) == '1' && n >= 4) counting_.motorReportedRunning();
      // A stop without a reason letter ("M0" or "M0 " and the checksum) is still a stop.
      if (line.at(1) == '0' && n >= 4) counting_.motorReportedStopped(n >= 6 ? line.at(3) : '\0');
      return;
    default: break;
  }
  // 'U', 'P' and 'M' returned above; every other first character is tested here, prefix by prefix.
  if (startsWith(line, "C:")) {
    if (n < kCapacityFields.minimumLength) return;
    const ChannelValues capacities = channelHexFields(line, kCapacityFields, 4, kDefaultCapacities);
    counting_.capacitiesReported(capacities);
    // Values are indexed by slot, so each channel stores its own slot's value as decimal text:
    // field "03E8" is stored as "1000".
    for (const Channel channel : kChannels) {
      settings_.setText(settings::capacityOf(channel), QString::number(capacities[settings::slotOf(channel)]));
    }
  } else if (startsWith(line, "J:")) {
    if (n < kCoinValueFields.minimumLength) return;
    const ChannelValues coinValues = channelHexFields(line, kCoinValueFields, 2, kDefaultCoinValues);
    counting_.coinValuesReported(coinValues);
    for (const Channel channel : kChannels) {
      settings_.setText(settings::coinValueOf(channel), QString::number(coinValues[settings::slotOf(channel)]));
    }
  } else if (startsWith(line, "F:")) {
    if (n < kDetectFields.minimumLength) return;
    for (const Channel channel : kChannels) {
      // Any character other than '1', including a damaged one, clears the flag.
      settings_.setFlag(settings::detectOf(channel),
                        line.at(kDetectFields.positions[settings::slotOf(channel)]) == '1');
    }
  } else if (line.at(0) == 'O') {
    // Only lines whose third character is not 'K' reach here; the others were taken as
    // acknowledgements.
    if (n >= 5) settings_.setNumber(Setting::ucpani, hexField(line, 1, 2, 1));
  } else if (line.at(0) == 'N') {
    if (n >= 5) settings_.setNumber(Setting::vypnuti, hexField(line, 1, 2, 1));
  } else if (line.at(0) == 'L') {
    // '0' in the second place sets the keyboard flag; any other character clears it.
    if (n >= 4) settings_.setFlag(Setting::klavesy, line.at(1) == '0');
  }
}

}  // namespace zoren::link
