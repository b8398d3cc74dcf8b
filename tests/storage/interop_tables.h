// The layouts of the console's tables (workers, sources, counting) as field lists, and sample
// values of every kind those tables hold, for the tests that exchange tables with other
// dBase programs.
#pragma once

#include "storage/field_def.h"
#include "storage/value.h"

#include <string>
#include <vector>

namespace zoren::storage::testing {

struct FieldShape {
  std::string name;
  char letter;
  int length;
  int decimals;
};

inline std::vector<FieldShape> workersLayout() {
  return {{"JMENO", 'C', 20, 0},     {"HESLO", 'C', 20, 0},     {"SPRAVCE", 'L', 1, 0},
          {"REZERVACH", 'C', 20, 0}, {"REZERVAFL", 'N', 16, 2}, {"REZERVALOG", 'L', 1, 0}};
}

inline std::vector<FieldShape> sourcesLayout() {
  return {{"TYP", 'C', 20, 0},        {"UMISTNENI", 'C', 30, 0},  {"ZNACKA", 'C', 20, 0},    {"POZMANKA", 'C', 100, 0},
          {"REZERVACH1", 'C', 20, 0}, {"REZERVACH2", 'C', 20, 0}, {"REZERVAFL", 'N', 16, 2}, {"REZERVALOG", 'L', 1, 0}};
}

inline std::vector<FieldShape> countingLayout() {
  std::vector<FieldShape> fields = {{"SIFRA", 'L', 1, 0},     {"DAT_PC", 'D', 8, 0},     {"DAT_WORKER", 'D', 8, 0},
                                    {"PORIDIL", 'C', 20, 0},  {"ZDROJ", 'C', 20, 0},     {"ZORENSUMA", 'N', 16, 2},
                                    {"BANKOVKY", 'N', 16, 2}, {"POZNAMKA", 'C', 100, 0}, {"INVENTURA", 'N', 16, 2}};
  const auto numbered = [&](const std::string& prefix, const std::vector<std::string>& suffixes) {
    for (const std::string& suffix : suffixes) fields.push_back({prefix + suffix, 'N', 16, 2});
  };
  numbered("P", {"1", "2", "3", "4", "5", "6"});
  numbered("CIDLO", {"U", "V", "W", "X", "Y", "Z"});
  for (const char* batch : {"UDAVKA", "VDAVKA", "WDAVKA", "XDAVKA", "YDAVKA", "ZDAVKA"}) {
    fields.push_back({batch, 'N', 16, 2});
  }
  numbered("H", {"1", "2", "3", "4", "5", "6"});
  fields.push_back({"REZERVACH", 'C', 20, 0});
  fields.push_back({"REZERVALOG", 'L', 1, 0});
  numbered("REZERVAFL", {"1", "2", "3", "4", "5", "6", "7"});
  return fields;
}

inline TFieldDefs fieldDefsOf(const std::vector<FieldShape>& layout) {
  TFieldDefs defs;
  for (const FieldShape& field : layout) {
    defs.add(TFieldDef::forFile(field.name, field.letter, field.length, field.decimals));
  }
  return defs;
}

// A sample value (text in UTF-8) for field number `field` of record `record`; every kind comes
// up: empty values, Czech letters, negative and fractional numbers, yes and no, dates.
inline FieldValue sampleValue(const FieldShape& shape, int record, int field) {
  const int pick = (record * 7 + field * 3) % 6;
  switch (shape.letter) {
    case 'C': {
      static const char* const kTexts[] = {"",           "Automat", "Čerpací stanice Říčany", "ŽŠČŘĎŤŇ žščřďťň",
                                           "a, b \"c\"", "x"};
      return std::string(kTexts[pick]);
    }
    case 'N': {
      static const double kNumbers[] = {0, 1234, -5, 12.5, 99999.99, -0.25};
      if (pick == 5 && record % 2 == 0) return FieldValue{};
      return kNumbers[pick];
    }
    case 'L':
      if (pick == 0) return FieldValue{};
      return pick % 2 == 0;
    case 'D':
      if (pick == 0) return FieldValue{};
      return toDayNumber(CivilDate{2020 + pick, 1 + (record % 12), 1 + (field % 28)});
    default: return FieldValue{};
  }
}

}  // namespace zoren::storage::testing
