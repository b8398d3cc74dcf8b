/*
 * Builds each Command as a pair of line text and log text; nothing is sent from here. Numeric
 * fields pass through hexField. The setting commands first run their inputs through small checks
 * that throw CommandValueError, so a rejected value yields no Command at all. Fixed commands are
 * built afresh on every call, except the start-up queries, which live in one static array.
 */
#include "link/commands.h"

#include "settings/channel_number.h"

namespace zoren::link {

QString hexField(unsigned value, int digits) {
  // rightJustified pads but never cuts: 255 with 2 digits is "FF", 10 with 4 is "000A", and 300
  // with 2 is "12C".
  return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

namespace commands {
namespace {

QString letter(Channel channel) { return QString(QLatin1Char(settings::letterOf(channel))); }

// The coin value typed in the settings, read by the channel numbers' rule.
unsigned wholeCoinValue(Channel channel, const QString& text) {
  const std::optional<qint32> value = settings::channelNumber(text);
  if (!value) {
    throw CommandValueError(QStringLiteral("Hodnotu mince „%1“ kanálu %2 nelze poslat do počítačky: "
                                           "není to celé číslo.")
                                .arg(text, letter(channel)));
  }
  return static_cast<unsigned>(*value);
}

unsigned twoDigitValue(int value) { return static_cast<unsigned>(value); }

unsigned capacityValue(Channel channel, int capacity) {
  // This is checked before the cast, because a negative int turned unsigned would wrap to a huge
  // capacity.
  if (capacity < 0) {
    throw CommandValueError(QStringLiteral("Kapacitu zásobníku %1 kanálu %2 nelze poslat do počítačky: je záporná.")
                                .arg(capacity)
                                .arg(letter(channel)));
  }
  return static_cast<unsigned>(capacity);
}

}  // namespace

Command motorStartByButton() { return {"M=1", "Motor spustit ! Prikaz tlacitka"}; }
Command motorStopByButton() { return {"M=0", "Motor vypni ! Prikaz tlacitka"}; }
Command motorStopByHotKey() { return {"M=0", "Motor vypni ctrl+alt+B! Prikaz tlacitka"}; }
Command motorStopNoSource() { return {"M=0", "Vypinam motor - Neni urcen zdroj"}; }
Command reverseOnce() { return {"#", QStringLiteral("Poslán příkaz: Spusť reverse")}; }

Command resetSumFromMenu() { return {"R=S", "Lokalni nabidka - reset sumy (S)"}; }
Command resetSumAfterSaving() { return {"R=S", "Nulovana suma"}; }
Command resetSumAtStart() { return {"R=S", QStringLiteral("Program ZOREN není ztotožněn se sumou. Je resetován")}; }
Command resetAllChannels() { return {"R=G", "Lokalni nabidka - reset vseho (G)"}; }

Command resetChannel(Channel channel, const QString& coinValue) {
  return {"R=" + letter(channel), QStringLiteral("Vyprázdneni šachty ") + coinValue};
}

Command resetJammedChannels(const std::set<Channel>& channels) {
  QString text;
  // Walking kChannels and testing the set gives the line its fixed channel order.
  for (const Channel channel : settings::kChannels) {
    if (channels.contains(channel)) text += "R=" + letter(channel);
  }
  // The leading space goes in only when at least one reset was added, so an empty set gives an
  // empty line.
  if (!text.isEmpty()) text.prepend(QLatin1Char(' '));
  return {text, "Reset sachet z blokace"};
}

Command machineKeyboardOff() { return {"L=0", QStringLiteral("Poslán příkaz: Vypnout klávesnici")}; }
Command machineKeyboardOn() { return {"L=1", QStringLiteral("Poslán příkaz: Zapnout klávesnici")}; }

const std::array<Command, 9>& startUpQueries() {
  // A function-local static is built once on the first call, and the returned reference stays
  // valid for the rest of the run.
  static const std::array<Command, 9> queries = {{
      {"P?", "Dotaz na dobu zpětného chodu"},
      {"C?", "Dotaz na C"},
      {"VER", "Dotaz na verzi programu"},
      {"J?", "Dotaz na J"},
      {"Q?", QStringLiteral("Dotaz na mezní proud")},
      {"F?", "Dotaz na F"},
      {"N?", "Dotaz na N"},
      {"O?", "Dotaz na O"},
      {"L?", "Dotaz na L"},
  }};
  return queries;
}

Command setReverseTime(int reverseTime) {
  return {"P=" + hexField(twoDigitValue(reverseTime), 2), "Doba zpetneho chodu"};
}

Command setReverseCurrentLimit(int currentLimit) {
  return {"Q=" + hexField(twoDigitValue(currentLimit), 2), "Doba zpetneho chodu"};
}

Command setSwitchOffDelayAndJamTime(int switchOffDelay, int jamTime) {
  // For 30 and 50 this is "N=1E O=32".
  const QString text = "N=" + hexField(twoDigitValue(switchOffDelay), 2) + " O=" + hexField(twoDigitValue(jamTime), 2);
  // The machine's own wording: no separator between the jam time and the command.
  return {text, QStringLiteral("Posláno nastavení: Vypnutí=%1; Ucpání=%2").arg(switchOffDelay).arg(jamTime) + text};
}

Command setChannel(Channel channel, int capacity, bool detect, const QString& coinValueText) {
  // The coin value is read first, so one that is not a whole number throws before the capacity is
  // checked.
  const unsigned coinValue = wholeCoinValue(channel, coinValueText);
  // For channel U, capacity 1000, detect on and coin value 20 this gives "K=U R=1 R=S C=03E8 F=1
  // J=14".
  const QString text = "K=" + letter(channel) + " R=1 R=S C=" + hexField(capacityValue(channel, capacity), 4) +
                       (detect ? " F=1" : " F=0") + " J=" + hexField(coinValue, 2);
  return {text, QStringLiteral("Nastavuji %1: Hodnota=%2; Zásobník=%3; (%4)")
                    .arg(letter(channel), coinValueText)
                    .arg(capacity)
                    .arg(text)};
}

}  // namespace commands
}  // namespace zoren::link
