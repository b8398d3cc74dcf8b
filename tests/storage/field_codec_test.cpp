// Field definitions and the byte encodings of every field type.
#include "storage/field_codec.h"
#include "storage/messages.h"

#include <gtest/gtest.h>

namespace zoren::storage {
namespace {

// Reference year for getFieldValue; with 2026, a stored two-digit year 75 reads as 2075 and 76 as
// 1976.
constexpr int kYear = 2026;

// A one-field record: the deletion flag and the field's bytes.
struct OneField {
  // Byte 0 is the deletion flag, so the field sits at offset 1 in a record one byte longer than
  // the field, filled with spaces to begin with.
  explicit OneField(TFieldDef fieldDef) : def(std::move(fieldDef)) {
    def.setOffset(1);
    record.assign(static_cast<std::size_t>(def.Size()) + 1, ' ');
  }
  void set(const FieldValue& value) { setFieldValue(def, def.DataType(), record, value); }
  FieldValue get() const { return getFieldValue(def, def.DataType(), record, kYear); }
  std::string text() const { return std::string(record.begin() + 1, record.end()); }
  // Copies over the field without resizing, so shorter text keeps the spaces after it, as with "
  // 1e3" in a 20-character field.
  void setText(const std::string& text) { std::copy(text.begin(), text.end(), record.begin() + 1); }

  TFieldDef def;
  std::vector<std::uint8_t> record;
};

TEST(FieldDef, LettersLengthsAndDecimalsAreNormalised) {
  struct Case {
    char letter;
    int size, prec;
    char wantLetter;
    int wantSize, wantPrec;
    FieldType wantType;
  };
  // C is capped at 254 and floored at 0, and a small letter is raised; N caps size at 20 and
  // decimals at 18, and with no decimals the size picks the type: up to 4 SmallInt, 5 to 9
  // Integer, 10 and up LargeInt. L, D, I, + and M get sizes 1, 8, 4, 4 and 10; an unknown letter
  // keeps its numbers but gets letter 0 and type Unknown.
  const Case cases[] = {
      {'C', 300, 3, 'C', 254, 0, FieldType::String}, {'C', 253, 0, 'C', 253, 0, FieldType::String},
      {'c', -5, 0, 'C', 0, 0, FieldType::String},    {'N', 25, 30, 'N', 20, 18, FieldType::Float},
      {'N', 4, 0, 'N', 4, 0, FieldType::SmallInt},   {'N', 5, 0, 'N', 5, 0, FieldType::Integer},
      {'N', 9, 0, 'N', 9, 0, FieldType::Integer},    {'N', 10, 0, 'N', 10, 0, FieldType::LargeInt},
      {'N', 1, 1, 'N', 1, 0, FieldType::SmallInt},   {'F', 8, 0, 'F', 8, 0, FieldType::Float},
      {'L', 5, 2, 'L', 1, 0, FieldType::Boolean},    {'d', 3, 0, 'D', 8, 0, FieldType::Date},
      {'I', 9, 0, 'I', 4, 0, FieldType::Integer},    {'+', 9, 0, '+', 4, 0, FieldType::AutoInc},
      {'O', 8, 2, 'O', 8, 0, FieldType::Float},      {'@', 8, 0, '@', 8, 0, FieldType::DateTime},
      {'M', 4, 0, 'M', 10, 0, FieldType::Memo},      {'X', 7, 1, 0, 7, 1, FieldType::Unknown},
  };
  for (const Case& c : cases) {
    const auto def = TFieldDef::forFile("F", c.letter, c.size, c.prec);
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.size));
    EXPECT_EQ(def.NativeFieldType(), c.wantLetter);
    EXPECT_EQ(def.Size(), c.wantSize);
    EXPECT_EQ(def.Prec(), c.wantPrec);
    EXPECT_EQ(def.DataType(), c.wantType);
  }
}

TEST(FieldDef, DataSetTypesGetLettersAndDefaultSizes) {
  struct Case {
    FieldType type;
    int size, prec;
    char wantLetter;
    int wantSize, wantPrec;
  };
  // Size 0 takes the type's default, such as 20 for text or 16 with 2 decimals for Float; a given
  // size is kept, text is still capped at 254, and DateTime stays at 0, unlike the 8 that forFile
  // gives '@'.
  const Case cases[] = {
      {FieldType::String, 0, 0, 'C', 20, 0},   {FieldType::String, 300, 0, 'C', 254, 0},
      {FieldType::SmallInt, 0, 0, 'N', 4, 0},  {FieldType::Integer, 0, 0, 'N', 9, 0},
      {FieldType::LargeInt, 0, 0, 'N', 18, 0}, {FieldType::Float, 0, 0, 'N', 16, 2},
      {FieldType::Currency, 0, 0, 'N', 16, 2}, {FieldType::Float, 12, 3, 'N', 12, 3},
      {FieldType::Boolean, 0, 0, 'L', 1, 0},   {FieldType::Date, 0, 0, 'D', 8, 0},
      {FieldType::AutoInc, 0, 0, '+', 4, 0},   {FieldType::DateTime, 0, 0, '@', 0, 0},
  };
  for (const Case& c : cases) {
    const auto def = TFieldDef::forDataSet("F", c.type, c.size, c.prec);
    SCOPED_TRACE(std::string(fieldTypeName(c.type)));
    EXPECT_EQ(def.NativeFieldType(), c.wantLetter);
    EXPECT_EQ(def.Size(), c.wantSize);
    EXPECT_EQ(def.Prec(), c.wantPrec);
    EXPECT_EQ(def.DataType(), c.type);
  }
  EXPECT_THROW(TFieldDef::forDataSet("F", FieldType::Unknown), EFieldError);
}

TEST(FieldDefs, OffsetsFollowTheDeletionFlagAndFindIsCaseBlind) {
  TFieldDefs defs;
  defs.add(TFieldDef::forDataSet("JMENO", FieldType::String));
  defs.add(TFieldDef::forDataSet("SPRAVCE", FieldType::Boolean));
  defs.add(TFieldDef::forDataSet("REZERVAFL", FieldType::Float));
  // JMENO's default 20 bytes after the flag put SPRAVCE at 21, its 1 byte puts REZERVAFL at 22,
  // and Float's 16 more give a record of 38.
  EXPECT_EQ(defs[0].Offset(), 1);
  EXPECT_EQ(defs[1].Offset(), 21);
  EXPECT_EQ(defs[2].Offset(), 22);
  EXPECT_EQ(defs.recordLength(), 38);
  EXPECT_EQ(defs.indexOf("spravce"), 1);
  EXPECT_EQ(defs.indexOf("NONE"), -1);
}

TEST(FieldCodec, NumbersAreRightAlignedFixedPoint) {
  OneField field(TFieldDef::forDataSet("ZORENSUMA", FieldType::Float));
  struct Case {
    FieldValue value;
    const char* text;
  };
  // Values round to 2 decimals and sit right-aligned in 16 characters, an empty value as spaces.
  // The exact half 0.125 rounds up to 0.13, but 2.675 gives 2.67 because its double lies just
  // below; values that round to zero, and -0.0, lose their minus sign.
  const Case cases[] = {
      {1234.0, "         1234.00"},          {-5.0, "           -5.00"},   {std::monostate{}, "                "},
      {0.125, "            0.13"},           {-0.001, "            0.00"}, {2.675, "            2.67"},
      {99999999999.999, " 100000000000.00"}, {0.0, "            0.00"},    {-0.0, "            0.00"},
      {9999999999999.0, "9999999999999.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field.set(c.value);
    EXPECT_EQ(field.text(), c.text);
  }
  field.set(12.5);
  EXPECT_EQ(std::get<double>(field.get()), 12.5);

  // A 6-wide N field with no decimals is an Integer, so it is set and read back as int64.
  OneField integer(TFieldDef::forFile("N", 'N', 6, 0));
  integer.set(std::int64_t{-42});
  EXPECT_EQ(integer.text(), "   -42");
  EXPECT_EQ(std::get<std::int64_t>(integer.get()), -42);
}

TEST(FieldCodec, TooLongValuesFailExceptTextWhichIsCut) {
  OneField number(TFieldDef::forDataSet("ZORENSUMA", FieldType::Float));
  number.set(7.0);
  // 1e20 needs 21 characters, so set throws and the field keeps its previous bytes; infinity
  // throws EFieldError instead, text is cut to 20 rather than refused, and 5 digits do not fit a
  // 4-character integer field.
  try {
    number.set(1e20);
    FAIL() << "1e20 fitted into 16 characters";
  } catch (const ETableFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Value is too long : 21 characters (it can't be more than 16).");
  }
  EXPECT_EQ(number.text(), "            7.00") << "the field keeps its previous bytes";
  EXPECT_THROW(number.set(std::numeric_limits<double>::infinity()), EFieldError);

  OneField text(TFieldDef::forDataSet("JMENO", FieldType::String));
  text.set(std::string("ABCDEFGHIJKLMNOPQRSTUVWXY"));
  EXPECT_EQ(text.text(), "ABCDEFGHIJKLMNOPQRST");

  OneField small(TFieldDef::forFile("S", 'N', 4, 0));
  EXPECT_THROW(small.set(std::int64_t{12345}), ETableFileError);
}

TEST(FieldCodec, StoredTextReadsBackPerType) {
  struct Case {
    TFieldDef def;
    std::string stored;
    FieldValue want;
  };
  // Only a dot is a decimal point, so a comma, two dots or a lone minus read as 0.0, while a
  // leading dot, an exponent and a plus sign pass; all spaces read as empty. Integer fields give 0
  // for a fraction or an inner space, logical fields take only T or t as true, and text is trimmed
  // on both sides and ends at a NUL.
  const Case cases[] = {
      {TFieldDef::forDataSet("F", FieldType::Float, 8, 2), "   12.50", 12.5},
      {TFieldDef::forDataSet("F", FieldType::Float, 8, 2), "   12,50", 0.0},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "   -0.25", -0.25},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "      .5", 0.5},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "   1.2.3", 0.0},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "       -", 0.0},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "     0.1", 0.1},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "123456789012.34", 123456789012.34},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "1234567890123456.5", 1234567890123456.5},
      {TFieldDef::forDataSet("F", FieldType::Float, 20, 2), "   1e3", 1000.0},
      {TFieldDef::forDataSet("F", FieldType::Float, 8, 2), "        ", std::monostate{}},
      {TFieldDef::forFile("I", 'N', 6, 0), "  12.5", std::int64_t{0}},
      {TFieldDef::forFile("I", 'N', 6, 0), "   +17", std::int64_t{17}},
      {TFieldDef::forFile("I", 'N', 6, 0), "  1 2 ", std::int64_t{0}},
      {TFieldDef::forFile("B", 'L', 1, 0), "T", true},
      {TFieldDef::forFile("B", 'L', 1, 0), "t", true},
      {TFieldDef::forFile("B", 'L', 1, 0), "F", false},
      {TFieldDef::forFile("B", 'L', 1, 0), "N", false},
      {TFieldDef::forFile("B", 'L', 1, 0), "Y", false},
      {TFieldDef::forFile("B", 'L', 1, 0), "?", false},
      {TFieldDef::forFile("B", 'L', 1, 0), " ", std::monostate{}},
      {TFieldDef::forFile("C", 'C', 8, 0), "  abc   ", std::string("abc")},
      {TFieldDef::forFile("C", 'C', 4, 0), std::string("ab\0\0", 4), std::string("ab")},
      {TFieldDef::forFile("D", 'D', 8, 0), "20240307", toDayNumber({2024, 3, 7})},
      {TFieldDef::forFile("D", 'D', 8, 0), "20240230", DayNumber{0}},
      {TFieldDef::forFile("D", 'D', 8, 0), "        ", std::monostate{}},
      {TFieldDef::forFile("D", 'D', 8, 0), "2024  00", toDayNumber({2024, 1, 1})},
      {TFieldDef::forFile("D", 'D', 8, 0), "24  0307", toDayNumber({2024, 3, 7})},
      {TFieldDef::forFile("D", 'D', 8, 0), "76  0307", toDayNumber({1976, 3, 7})},
      {TFieldDef::forFile("D", 'D', 8, 0), "75  0307", toDayNumber({2075, 3, 7})},
  };
  // Dates read as YYYYMMDD, with day number 0 for an impossible date; a blank month and zero day
  // become 1 January, and two year digits followed by two spaces get their century from kYear.
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.stored + "' as " + std::string(fieldTypeName(c.def.DataType())));
    OneField field(c.def);
    field.setText(c.stored);
    EXPECT_EQ(field.get(), c.want);
  }
}

TEST(FieldCodec, DatesAndYesNoAreWrittenAsLetters) {
  OneField date(TFieldDef::forDataSet("DAT_PC", FieldType::Date));
  date.set(toDayNumber({2024, 3, 7}));
  EXPECT_EQ(date.text(), "20240307");
  // Day number 0, which is what an impossible date reads as, is refused when writing.
  EXPECT_THROW(date.set(DayNumber{0}), EFieldError);

  OneField flag(TFieldDef::forDataSet("SIFRA", FieldType::Boolean));
  flag.set(true);
  EXPECT_EQ(flag.text(), "T");
  flag.set(false);
  EXPECT_EQ(flag.text(), "F");
  flag.set(std::monostate{});
  EXPECT_EQ(flag.text(), " ");
}

TEST(FieldCodec, BinaryFieldsRoundTripAndSortAsBytes) {
  OneField integer(TFieldDef::forFile("I", 'I', 4, 0));
  integer.set(std::int64_t{1});
  // The bytes show the value stored big-endian with the top bit flipped, so 1 becomes 0x80 0 0 1
  // and negative numbers sort below positive ones as bytes.
  EXPECT_EQ(integer.record, (std::vector<std::uint8_t>{' ', 0x80, 0, 0, 1}));
  for (const std::int64_t v : {std::int64_t{-7}, std::int64_t{0}, std::int64_t{2147483647}}) {
    integer.set(v);
    EXPECT_EQ(integer.get(), FieldValue(v));
  }
  integer.set(std::monostate{});
  EXPECT_EQ(integer.get(), FieldValue(std::monostate{}));

  OneField real(TFieldDef::forFile("O", 'O', 8, 0));
  std::vector<std::vector<std::uint8_t>> stored;
  for (const double v : {-2.5, -0.5, 0.0, 0.5, 3.25}) {
    real.set(v);
    EXPECT_EQ(real.get(), FieldValue(v));
    stored.push_back(real.record);
  }
  // The values rise, so whole records, whose flag byte is the same space in each, must compare in
  // the same order.
  EXPECT_TRUE(std::is_sorted(stored.begin(), stored.end())) << "byte order follows number order";

  OneField stamp(TFieldDef::forFile("T", '@', 8, 0));
  stamp.set(45000.25);
  EXPECT_EQ(stamp.get(), FieldValue(45000.25));
}

// Day 1 is 1 January of year 1 and 0 marks an impossible date; 2024's 29 February makes 28
// February to 7 March eight days apart.
TEST(DayNumbers, RoundTripAndStartAtYearOne) {
  EXPECT_EQ(toDayNumber({1, 1, 1}).value, 1);
  EXPECT_EQ(toDayNumber({1, 12, 31}).value, 365);
  EXPECT_EQ(toDayNumber({2024, 2, 30}).value, 0);
  for (const CivilDate date :
       {CivilDate{2000, 2, 29}, CivilDate{1900, 3, 1}, CivilDate{9999, 12, 31}, CivilDate{2026, 12, 9}}) {
    EXPECT_EQ(toCivilDate(toDayNumber(date)), date);
  }
  EXPECT_EQ(toDayNumber({2024, 3, 7}).value - toDayNumber({2024, 2, 28}).value, 8);
}

}  // namespace
}  // namespace zoren::storage
