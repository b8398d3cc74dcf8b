/*
 * Pins down the text each command factory produces for the machine and the text it writes to the
 * transfer log. Fixed commands are compared pairwise and the start-up queries as an ordered list.
 * Channel set-up lines are checked by their hexadecimal fields. Bad coin values or negative
 * capacities are checked by the CommandValueError they throw.
 */
#include "link/commands.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zoren::link {
namespace {

using namespace commands;
using settings::Channel;

TEST(Commands, EveryFixedCommandHasItsTextAndLogText) {
  struct Case {
    Command command;
    const char* text;
    const char* logText;
  };
  // Numeric settings go out as two upper-case hex digits: 10 becomes 0A, 150 becomes 96, and 200
  // and 60 become C8 and 3C. The combined setting's log text ends with the command text appended
  // without a separator.
  const Case cases[] = {
      {motorStartByButton(), "M=1", "Motor spustit ! Prikaz tlacitka"},
      {motorStopByButton(), "M=0", "Motor vypni ! Prikaz tlacitka"},
      {motorStopByHotKey(), "M=0", "Motor vypni ctrl+alt+B! Prikaz tlacitka"},
      {motorStopNoSource(), "M=0", "Vypinam motor - Neni urcen zdroj"},
      {resetSumFromMenu(), "R=S", "Lokalni nabidka - reset sumy (S)"},
      {resetSumAfterSaving(), "R=S", "Nulovana suma"},
      {resetSumAtStart(), "R=S", "Program ZOREN není ztotožněn se sumou. Je resetován"},
      {resetAllChannels(), "R=G", "Lokalni nabidka - reset vseho (G)"},
      {resetChannel(Channel::Y, "20"), "R=Y", "Vyprázdneni šachty 20"},
      {reverseOnce(), "#", "Poslán příkaz: Spusť reverse"},
      {machineKeyboardOff(), "L=0", "Poslán příkaz: Vypnout klávesnici"},
      {machineKeyboardOn(), "L=1", "Poslán příkaz: Zapnout klávesnici"},
      {setReverseTime(10), "P=0A", "Doba zpetneho chodu"},
      {setReverseCurrentLimit(150), "Q=96", "Doba zpetneho chodu"},
      {setSwitchOffDelayAndJamTime(200, 50), "N=C8 O=32", "Posláno nastavení: Vypnutí=200; Ucpání=50N=C8 O=32"},
      {setSwitchOffDelayAndJamTime(200, 60), "N=C8 O=3C", "Posláno nastavení: Vypnutí=200; Ucpání=60N=C8 O=3C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.command.text, QString::fromUtf8(c.text));
    EXPECT_EQ(c.command.logText, QString::fromUtf8(c.logText));
  }
}

TEST(Commands, TheStartUpQueriesGoOutInTheirOrder) {
  QStringList texts;
  QStringList logTexts;
  // The queries are collected in the order startUpQueries returns them, which is the order they
  // are sent.
  for (const Command& query : startUpQueries()) {
    texts << query.text;
    logTexts << query.logText;
  }
  EXPECT_EQ(texts, (QStringList{"P?", "C?", "VER", "J?", "Q?", "F?", "N?", "O?", "L?"}));
  EXPECT_EQ(logTexts, (QStringList{QStringLiteral("Dotaz na dobu zpětného chodu"), "Dotaz na C",
                                   "Dotaz na verzi programu", "Dotaz na J", QStringLiteral("Dotaz na mezní proud"),
                                   "Dotaz na F", "Dotaz na N", "Dotaz na O", "Dotaz na L"}));
}

TEST(Commands, ChannelLines) {
  // Capacity is four hex digits and the coin value two: 1000 gives 03E8 and "1" gives 01. The flag
  // becomes F=1 or F=0.
  EXPECT_EQ(setChannel(Channel::U, 1000, true, "1"),
            (Command{"K=U R=1 R=S C=03E8 F=1 J=01",
                     QStringLiteral("Nastavuji U: Hodnota=1; Zásobník=1000; (K=U R=1 R=S C=03E8 F=1 J=01)")}));
  EXPECT_EQ(setChannel(Channel::X, 500, true, "10").text, "K=X R=1 R=S C=01F4 F=1 J=0A");
  // A false flag gives F=0. Here 500 is 01F4 and 50 is 32.
  EXPECT_EQ(setChannel(Channel::Z, 500, false, "50").text, "K=Z R=1 R=S C=01F4 F=0 J=32");
  // Values beyond the digits the machine reads get more digits, never cut ones.
  EXPECT_EQ(setChannel(Channel::W, 70000, true, "300").text, "K=W R=1 R=S C=11170 F=1 J=12C");
  // The log shows the coin value as typed.
  EXPECT_EQ(setChannel(Channel::V, 1000, true, " 2 ").logText,
            QStringLiteral("Nastavuji V: Hodnota= 2 ; Zásobník=1000; (K=V R=1 R=S C=03E8 F=1 J=02)"));
}

TEST(Commands, ACoinValueThatIsNotAWholeNumberCannotBeSent) {
  // Each string is something other than bare decimal digits: empty, a decimal comma or point,
  // letters, a sign, a hex prefix or a unit. Spaces around digits alone are accepted, as the " 2 "
  // case above shows.
  for (const char* bad : {"", "1,5", "2.0", "abc", "-5", "0x10", "5 Kč"}) {
    SCOPED_TRACE(bad);
    // ADD_FAILURE runs only if setChannel returns. The catch checks that the message holds the
    // Czech reason phrase and names the channel.
    try {
      (void)setChannel(Channel::X, 500, true, QString::fromUtf8(bad));
      ADD_FAILURE() << "no error";
    } catch (const CommandValueError& error) {
      EXPECT_TRUE(error.message().contains(QStringLiteral("není to celé číslo"))) << error.what();
      EXPECT_TRUE(error.message().contains(QStringLiteral("kanálu X"))) << error.what();
    }
  }
  // A negative capacity is refused as well, even with a valid coin value.
  EXPECT_THROW((void)setChannel(Channel::U, -1, true, "1"), CommandValueError);
}

TEST(Commands, TheWizardsResetLine) {
  // Channels come out in channel order, not argument order, after one leading space and with no
  // separator between the R= parts.
  EXPECT_EQ(resetJammedChannels({Channel::X, Channel::U}).text, " R=UR=X");
  EXPECT_EQ(resetJammedChannels({Channel::Z}).text, " R=Z");
  // An empty set gives an empty text but keeps its log text, so the sender still logs and sends
  // just the line end.
  EXPECT_EQ(resetJammedChannels({}).text, "");
  EXPECT_EQ(resetJammedChannels({}).logText, "Reset sachet z blokace");
}

}  // namespace
}  // namespace zoren::link
