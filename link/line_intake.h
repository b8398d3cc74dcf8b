// The line intake: received characters become lines, and lines become the machine's messages.
//
// A line is its content and CR LF; it is cut once the buffer holds more than three characters and
// ends in CR LF, so a content of fewer than two characters stays at the head of the next line.
// Every complete line is a sign of life (the silence counter drops to 0) and is logged unless it
// repeats the line before it. Data lines carry the line checksum; a line that fails it, or is
// longer than 62 characters, is ignored. Recognised, in this order:
//
//   first chars   message                 content length (checksum included)
//   "O?K"         acknowledgement         3 or more, no checksum
//   "=?="         version line            3 or more, no checksum
//   "U"           count report            57 or more
//   "P"           reverse time reply      5 or more
//   "M1" / "M0"   motor report            4 or more; "M0" carries its reason letter from 6 on
//   "C:"          capacity reply          40 or more
//   "J:"          coin value reply        28 or more
//   "F:"          detect reply            22 or more
//   "O"           jam time reply          5 or more
//   "N"           switch-off delay reply  5 or more
//   "L"           keyboard reply          4 or more
//
// A data line shorter than its message needs is ignored as a whole: its fields are never read
// beyond the received text and never half-applied. A count report with a field that is not all
// hex digits is ignored as a whole too: a count has no default, and a count taken as 0 would look
// like a machine restart. In the replies, such a field takes its own default; the other fields of
// the line are not affected.
//
// The receive buffer holds at most kMaxBufferedCharacters: a machine that never ends its lines
// cannot make it grow without bound. At the bound the characters collected so far are dropped as
// garbage, and collecting starts afresh from the next character.
//
// Characters are handled strictly in arrival order. Handling a count report lets pending events
// run just before and just after processCountReport; characters that arrive meanwhile are handled
// then, after any characters of earlier deliveries that were still waiting.
#pragma once

#include "link/counting_hooks.h"

#include <QByteArray>

namespace zoren::platform {
class Scheduler;
}
namespace zoren::settings {
class SettingsRecord;
}

namespace zoren::link {

struct LinkState;
class TransferLog;

inline constexpr qsizetype kMaxLineLength = 62;
inline constexpr qsizetype kMaxBufferedCharacters = 1024;

// True when `content` (CR LF removed) is at most 62 characters long and its last two characters
// are the upper-case line checksum of the characters before them.
bool LineChecksumOk(const QByteArray& content);

class LineIntake {
 public:
  LineIntake(LinkState& state, TransferLog& log, settings::SettingsRecord& settings, CountingHooks& counting,
             platform::Scheduler& scheduler)
      : state_(state), log_(log), settings_(settings), counting_(counting), scheduler_(scheduler) {}

  // Bytes as the serial port delivers them.
  void receive(const QByteArray& bytes);

  // One received character (the terminal view's character event).
  void TerminalChar(char character);

 private:
  void handleLine(const QByteArray& content);
  void handleDataLine(const QByteArray& content);

  LinkState& state_;
  TransferLog& log_;
  settings::SettingsRecord& settings_;
  CountingHooks& counting_;
  platform::Scheduler& scheduler_;

  QByteArray buffer_;
  // Delivered characters not yet handled, from `nextPending_` on; shared by nested deliveries so
  // that order holds.
  QByteArray pending_;
  qsizetype nextPending_ = 0;
};

}  // namespace zoren::link
