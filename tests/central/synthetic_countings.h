// Countings as the journal carries them, made up for loads: an append entry with every field of
// the counting table filled as a console fills it (source, worker, days, sums, pieces, coin
// values), varied by the sequence so that each is its own.
#pragma once

#include "central/table_shapes.h"
#include "journal/journal_entry.h"

#include <cstdint>
#include <string>

namespace zoren::central::testing {

// The coins' sum of the counting of `sequence`, in cents (the ZORENSUMA the entry carries).
inline std::int64_t syntheticCents(std::uint64_t sequence) {
  return static_cast<std::int64_t>(100 + (sequence * 7919) % 500'000);
}

inline journal::Entry syntheticCounting(std::uint64_t sequence, std::int32_t record, std::int64_t timeMs) {
  journal::Entry entry;
  entry.sequence = sequence;
  entry.timeMs = timeMs;
  entry.actor = "Novák";
  entry.record = record;
  const std::int64_t cents = syntheticCents(sequence);
  const std::string day = "202611" + std::string(sequence % 30 < 9 ? "0" : "") + std::to_string(sequence % 30 + 1);
  for (const Column& column : shapeOf(journal::Table::countings).columns) {
    std::string text;
    switch (column.type) {
      case ColumnType::text:
        text = column.field == "ZDROJ" ? "Automat " + std::to_string(sequence % 200) : "Novák";
        break;
      case ColumnType::date: text = day; break;
      case ColumnType::boolean: text = "T"; break;
      case ColumnType::numeric:
        text = column.field == "ZORENSUMA"
                   ? std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10) + std::to_string(cents % 10)
                   : std::to_string(sequence % 97 + 1) + ".00";
        break;
    }
    entry.fields.push_back({column.field, "", text});
  }
  return entry;
}

}  // namespace zoren::central::testing
