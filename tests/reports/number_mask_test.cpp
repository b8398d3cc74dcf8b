// The display masks of the reports, under a decimal comma and a decimal point.
#include "reports/number_mask.h"

#include <gtest/gtest.h>

namespace zoren::reports {
namespace {

struct MaskCase {
  double value;
  const char* mask;
  char separator;
  const char* expected;
};

TEST(NumberMask, PrintsAmountsAsTheMasksSay) {
  const MaskCase cases[] = {
      {1234.5, "#0 000.00 Kč", ',', "1 234,50 Kč"},
      {150, "#0 000.00 Kč", ',', "0 150,00 Kč"},
      {0, "#0 000.00 Kč", ',', "0 000,00 Kč"},
      {12345.678, "#0 000.00 Kč", ',', "12 345,68 Kč"},  // a fifth digit fills the "#"
      {1234567, "#0 000.00 Kč", ',', "1234 567,00 Kč"},  // more digits than places go to the first
      {-150, "#0 000.00 Kč", ',', "-0 150,00 Kč"},
      {-0.001, "#0 000.00 Kč", ',', "0 000,00 Kč"},  // rounds to zero: no sign
      {5, "#0.00 Kč", ',', "5,00 Kč"},
      {0.5, "#0.00 Kč", '.', "0.50 Kč"},
      {2.675, "#0.00 Kč", ',', "2,68 Kč"},  // half away from zero, not the binary 2.67
      {0.125, "#0.00", ',', "0,13"},
      {1999.995, "#0.00 Kč", ',', "2000,00 Kč"},
      // Amounts of 5·10^12 and more round as exactly as small ones: no cent is added.
      {5e12, "#0 000.00 Kč", ',', "5000000000 000,00 Kč"},
      {5000000000000.01, "#0.00", ',', "5000000000000,01"},
      {9876543210987.65, "#0.00", ',', "9876543210987,65"},
      {-7e12, "#0.00", ',', "-7000000000000,00"},
      {999999999999.995, "#0.00", ',', "1000000000000,00"},
      {1e15, "#0", ',', "1000000000000000"},
      {42, "#0 Kč", ',', "42 Kč"},  // no decimals, no separator
      {7, "Kč #0.00", ',', "Kč 7,00"},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(formatMasked(c.value, QString::fromUtf8(c.mask), QChar::fromLatin1(c.separator)).toStdString(),
              c.expected)
        << c.value << " with " << c.mask;
  }
}

}  // namespace
}  // namespace zoren::reports
