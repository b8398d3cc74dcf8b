/*
 * Checks that toCodePage and fromCodePage convert between UTF-8 and the single-byte code pages 852
 * and 1250. A letter table pins the exact bytes in both directions. A sweep over all 256 byte
 * values checks that each defined byte survives a trip through UTF-8. Fixed cases check that what
 * one side cannot represent becomes '?', and that ASCII is left alone.
 */
#include "storage/codepage.h"

#include <gtest/gtest.h>

namespace zoren::storage {
namespace {

// Every Czech letter, small and capital, with its byte in each code page.
struct CzechLetter {
  const char* utf8;
  unsigned char cp852;
  unsigned char cp1250;
};

constexpr CzechLetter kCzechLetters[] = {
    {"á", 0xA0, 0xE1}, {"č", 0x9F, 0xE8}, {"ď", 0xD4, 0xEF}, {"é", 0x82, 0xE9}, {"ě", 0xD8, 0xEC}, {"í", 0xA1, 0xED},
    {"ň", 0xE5, 0xF2}, {"ó", 0xA2, 0xF3}, {"ř", 0xFD, 0xF8}, {"š", 0xE7, 0x9A}, {"ť", 0x9C, 0x9D}, {"ú", 0xA3, 0xFA},
    {"ů", 0x85, 0xF9}, {"ý", 0xEC, 0xFD}, {"ž", 0xA7, 0x9E}, {"Á", 0xB5, 0xC1}, {"Č", 0xAC, 0xC8}, {"Ď", 0xD2, 0xCF},
    {"É", 0x90, 0xC9}, {"Ě", 0xB7, 0xCC}, {"Í", 0xD6, 0xCD}, {"Ň", 0xD5, 0xD2}, {"Ó", 0xE0, 0xD3}, {"Ř", 0xFC, 0xD8},
    {"Š", 0xE6, 0x8A}, {"Ť", 0x9B, 0x8D}, {"Ú", 0xE9, 0xDA}, {"Ů", 0xDE, 0xD9}, {"Ý", 0xED, 0xDD}, {"Ž", 0xA6, 0x8E},
};

TEST(CodePage, EveryCzechLetterMapsToItsByteAndBack) {
  for (const auto& letter : kCzechLetters) {
    SCOPED_TRACE(letter.utf8);
    // The cast stores the unsigned table byte in a one-character string; bytes above 0x7F become
    // negative chars where char is signed, and the conversions must still treat them as the same
    // byte.
    const std::string in852(1, static_cast<char>(letter.cp852));
    const std::string in1250(1, static_cast<char>(letter.cp1250));
    EXPECT_EQ(toCodePage(letter.utf8, CodePage::Cp852), in852);
    EXPECT_EQ(toCodePage(letter.utf8, CodePage::Cp1250), in1250);
    EXPECT_EQ(fromCodePage(in852, CodePage::Cp852), letter.utf8);
    EXPECT_EQ(fromCodePage(in1250, CodePage::Cp1250), letter.utf8);
  }
}

TEST(CodePage, EveryDefinedByteRoundTrips) {
  for (const CodePage page : {CodePage::Cp852, CodePage::Cp1250}) {
    for (int byte = 0; byte < 256; ++byte) {
      const std::string original(1, static_cast<char>(byte));
      const std::string text = fromCodePage(original, page);
      // fromCodePage gives "?" for a byte its page leaves undefined, and such a byte cannot come
      // back, so it is skipped; the byte '?' itself is ASCII and must still round-trip.
      if (text == "?" && byte != '?') continue;  // undefined in this code page
      EXPECT_EQ(toCodePage(text, page), original) << "byte " << byte;
    }
  }
}

TEST(CodePage, WhatCannotBeMappedBecomesAQuestionMark) {
  EXPECT_EQ(toCodePage("a€b", CodePage::Cp852), "a?b");           // no euro sign in 852
  EXPECT_EQ(toCodePage("€", CodePage::Cp1250), "\x80");           // but 1250 has one
  EXPECT_EQ(toCodePage("x😀y", CodePage::Cp1250), "x?y");          // outside the basic plane
  EXPECT_EQ(toCodePage("a\xC3", CodePage::Cp852), "a?");          // cut-off sequence
  EXPECT_EQ(toCodePage("\xE0\x80\xAF", CodePage::Cp852), "???");  // overlong form
  EXPECT_EQ(fromCodePage("\x81\x98", CodePage::Cp1250), "??");    // undefined in 1250
}

TEST(CodePage, AsciiPassesUnchangedBothWays) {
  const std::string ascii = "Program ZOREN 0123 \r\n~";
  EXPECT_EQ(toCodePage(ascii, CodePage::Cp852), ascii);
  EXPECT_EQ(fromCodePage(ascii, CodePage::Cp1250), ascii);
}

}  // namespace
}  // namespace zoren::storage
