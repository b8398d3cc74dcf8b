#include "central/central_writer.h"

#include "central/central_error.h"
#include "central/table_shapes.h"
#include "common/checked_int.h"
#include "records/counting_calc.h"
#include "records/table_fields.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace zoren::central {
namespace {

namespace counting_table = records::counting_table;

std::size_t slot(journal::Table table) { return static_cast<std::size_t>(table); }

std::string stagingName(const TableShape& shape) {
  return "zoren_staging_" + shape.name.substr(shape.name.find('.') + 1);
}

std::string columnList(const TableShape& shape) {
  std::string list = "console, record, deleted, sequence";
  for (const Column& column : shape.columns) list += ", " + column.name;
  if (shape.table == journal::Table::countings) {
    for (const char* figure : kFigureColumns) list += std::string(", ") + figure;
  }
  return list;
}

std::string upsertSql(const TableShape& shape) {
  std::string set = "deleted = EXCLUDED.deleted, sequence = EXCLUDED.sequence";
  for (const Column& column : shape.columns) set += ", " + column.name + " = EXCLUDED." + column.name;
  if (shape.table == journal::Table::countings) {
    for (const char* figure : kFigureColumns) set += std::string(", ") + figure + " = EXCLUDED." + figure;
  }
  const std::string columns = columnList(shape);
  return "INSERT INTO " + shape.name + " (" + columns + ") SELECT " + columns + " FROM " + stagingName(shape) +
         " ON CONFLICT (console, record) DO UPDATE SET " + set;
}

const char* tableName(journal::Table table) {
  switch (table) {
    case journal::Table::countings: return "countings";
    case journal::Table::sources: return "sources";
    case journal::Table::workers: return "workers";
  }
  return "";
}

const char* operationName(journal::Operation operation) {
  switch (operation) {
    case journal::Operation::append: return "append";
    case journal::Operation::edit: return "edit";
    case journal::Operation::remove: return "remove";
    case journal::Operation::purge: return "purge";
  }
  return "";
}

double numberOf(const std::string& text) {
  double value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0.0;
}

std::string shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// celkem, suma, hodnota, plusbank of a counting's fields; NULL when a figure leaves the 32-bit
// range (the console shows no figure for such a record either).
std::array<Parameter, 4> figuresOf(const std::unordered_map<std::string, const std::string*>& fields) {
  const auto number = [&](const char* name) {
    const auto found = fields.find(name);
    return found == fields.end() ? 0.0 : numberOf(*found->second);
  };
  std::array<double, 6> pieces{};
  std::array<double, 6> coinValues{};
  for (std::size_t i = 0; i < 6; ++i) {
    pieces[i] = number(counting_table::kPieces[i]);
    coinValues[i] = number(counting_table::kCoinValues[i]);
  }
  try {
    const records::CountingFigures figures =
        records::computeFigures(pieces, coinValues, number(counting_table::kBankovky));
    return {std::to_string(figures.celkem), std::to_string(figures.suma), shortest(figures.hodnota),
            shortest(figures.plusbank)};
  } catch (const IntegerOverflow&) {
    return {};
  }
}

void appendJsonString(std::string& json, const std::string& text) {
  json += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  json += '"';
}

// The trail's jsonb: a correction's changed fields {"FIELD": {"old": …, "new": …}}, a purge's
// {"records_before": n, "kept": [[from, to], …]}, nothing for the others.
Parameter changesOf(const journal::Entry& entry) {
  std::string json;
  if (entry.operation == journal::Operation::edit) {
    for (const journal::FieldValue& field : entry.fields) {
      if (field.oldText == field.newText) continue;
      json += json.empty() ? "{" : ", ";
      appendJsonString(json, field.name);
      json += ": {\"old\": ";
      appendJsonString(json, field.oldText);
      json += ", \"new\": ";
      appendJsonString(json, field.newText);
      json += "}";
    }
    if (json.empty()) return std::string("{}");
    return json + "}";
  }
  if (entry.operation == journal::Operation::purge) {
    json = "{\"records_before\": " + std::to_string(entry.recordsBefore) + ", \"kept\": [";
    for (std::size_t i = 0; i < entry.keptRanges.size(); ++i) {
      if (i > 0) json += ", ";
      json += "[" + std::to_string(entry.keptRanges[i].first) + ", " + std::to_string(entry.keptRanges[i].second) + "]";
    }
    return json + "]}";
  }
  return std::nullopt;
}

std::string intArray(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges, bool upper) {
  std::string array = "{";
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) array += ",";
    array += std::to_string(upper ? ranges[i].second : ranges[i].first);
  }
  return array + "}";
}

}  // namespace

std::string utcTimestamp(std::int64_t ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds(ms)};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss clock(time - day);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld.%03ld+00", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long>(clock.seconds().count()), static_cast<long>(clock.subseconds().count()));
  return text;
}

std::string copyColumns(journal::Table table) { return columnList(shapeOf(table)); }

void appendCopyRow(std::string& data, const std::string& console, const journal::Entry& entry) {
  const TableShape& shape = shapeOf(entry.table);
  std::unordered_map<std::string, const std::string*> fields;
  for (const journal::FieldValue& field : entry.fields) fields[field.name] = &field.newText;
  appendCopyField(data, console);
  data += '\t';
  appendCopyField(data, std::to_string(entry.record));
  data += '\t';
  appendCopyField(data, std::string(entry.deleted ? "t" : "f"));
  data += '\t';
  appendCopyField(data, std::to_string(entry.sequence));
  std::size_t used = fields.contains(records::workers_table::kHeslo) ? 1 : 0;
  for (const Column& column : shape.columns) {
    data += '\t';
    const auto found = fields.find(column.field);
    if (found != fields.end()) ++used;
    appendCopyField(data, found == fields.end() ? std::nullopt : columnValue(column.type, *found->second));
  }
  if (used != fields.size()) {
    throw CentralError(Failure::other, "Záznam deníku č. " + std::to_string(entry.sequence) +
                                           " nese pole, které centrální databáze nezná; aktualizujte program.");
  }
  if (entry.table == journal::Table::countings) {
    for (const Parameter& figure : figuresOf(fields)) {
      data += '\t';
      appendCopyField(data, figure);
    }
  }
  data += '\n';
}

CentralWriter::CentralWriter(Connection& connection, std::string console)
    : connection_(connection), console_(std::move(console)) {
  std::string sql;
  for (journal::Table table : {journal::Table::countings, journal::Table::sources, journal::Table::workers}) {
    const TableShape& shape = shapeOf(table);
    sql += "CREATE TEMPORARY TABLE IF NOT EXISTS " + stagingName(shape) + " (LIKE " + shape.name +
           ") ON COMMIT DELETE ROWS;\n";
  }
  connection_.exec(sql);
}

std::uint64_t CentralWriter::apply(const std::vector<journal::Entry>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].sequence <= entries[i - 1].sequence) {
      throw CentralError(Failure::other, "Záznamy deníku nejdou po sobě (" + std::to_string(entries[i].sequence) +
                                             " po " + std::to_string(entries[i - 1].sequence) + ").");
    }
  }
  connection_.exec("BEGIN");
  try {
    stagingUsed_ = {};
    connection_.exec("INSERT INTO zoren.consoles (name) VALUES ($1) ON CONFLICT (name) DO NOTHING", {console_});
    const Result row = connection_.exec("SELECT position FROM zoren.consoles WHERE name = $1 FOR UPDATE", {console_});
    std::uint64_t position = std::stoull(row.text(0, 0));

    std::vector<const journal::Entry*> fresh;
    for (const journal::Entry& entry : entries) {
      if (entry.sequence > position) fresh.push_back(&entry);
    }
    // Within a run between purges, each record's last entry is its state.
    std::array<std::map<std::int32_t, const journal::Entry*>, 3> latest;
    const auto flushAll = [&] {
      for (journal::Table table : {journal::Table::countings, journal::Table::sources, journal::Table::workers}) {
        auto& rows = latest[slot(table)];
        if (rows.empty()) continue;
        std::vector<const journal::Entry*> list;
        list.reserve(rows.size());
        for (const auto& [record, entry] : rows) list.push_back(entry);
        flush(list, table);
        rows.clear();
      }
    };
    for (const journal::Entry* entry : fresh) {
      if (entry->operation == journal::Operation::purge) {
        flushAll();
        purge(*entry);
      } else {
        latest[slot(entry->table)][entry->record] = entry;
      }
    }
    flushAll();
    if (!fresh.empty()) writeTrail(fresh);

    if (fresh.empty()) {
      connection_.exec("UPDATE zoren.consoles SET last_contact = now() WHERE name = $1", {console_});
    } else {
      position = fresh.back()->sequence;
      connection_.exec(
          "UPDATE zoren.consoles SET position = $2, last_contact = now(), "
          "last_entry = GREATEST(last_entry, $3::timestamptz) WHERE name = $1",
          {console_, std::to_string(position), utcTimestamp(fresh.back()->timeMs)});
    }
    connection_.exec("COMMIT");
    return position;
  } catch (...) {
    try {
      connection_.exec("ROLLBACK");
    } catch (const CentralError&) {
      // The connection is gone; the server dropped the transaction with it.
    }
    throw;
  }
}

std::uint64_t CentralWriter::position() {
  const Result row = connection_.exec("SELECT position FROM zoren.consoles WHERE name = $1", {console_});
  return row.rows() == 0 ? 0 : std::stoull(row.text(0, 0));
}

void CentralWriter::flush(const std::vector<const journal::Entry*>& rows, journal::Table table) {
  const TableShape& shape = shapeOf(table);
  // Records above the console's highest on the server are new: their rows go straight in (the
  // catch-up of a backlog is mostly such). The others replace rows through the staging table.
  const Result highest =
      connection_.exec("SELECT coalesce(max(record), 0) FROM " + shape.name + " WHERE console = $1", {console_});
  const std::int32_t maxRecord = std::stoi(highest.text(0, 0));
  std::string existing;
  std::string fresh;
  for (const journal::Entry* entry : rows)
    appendCopyRow(entry->record > maxRecord ? fresh : existing, console_, *entry);
  if (!existing.empty()) {
    const std::string staging = stagingName(shape);
    if (stagingUsed_[slot(table)]) connection_.exec("TRUNCATE " + staging);
    stagingUsed_[slot(table)] = true;
    connection_.copyIn("COPY " + staging + " (" + columnList(shape) + ") FROM STDIN", existing);
    connection_.exec(upsertSql(shape));
  }
  if (!fresh.empty()) connection_.copyIn("COPY " + shape.name + " (" + columnList(shape) + ") FROM STDIN", fresh);
}

void CentralWriter::purge(const journal::Entry& entry) {
  const std::string kept =
      "WITH kept AS (SELECT lo, hi, sum(hi - lo + 1) OVER (ORDER BY lo) - (hi - lo + 1) AS before "
      "FROM unnest($2::integer[], $3::integer[]) AS r(lo, hi)) ";
  const std::vector<Parameter> parameters = {console_, intArray(entry.keptRanges, false),
                                             intArray(entry.keptRanges, true)};
  connection_.exec(kept +
                       "DELETE FROM zoren.countings c WHERE c.console = $1 AND NOT EXISTS "
                       "(SELECT 1 FROM kept WHERE c.record BETWEEN kept.lo AND kept.hi)",
                   parameters);
  // Through negative numbers, so that no new number meets an old one still in place.
  connection_.exec(kept +
                       "UPDATE zoren.countings c SET record = -(kept.before + c.record - kept.lo + 1) FROM kept "
                       "WHERE c.console = $1 AND c.record BETWEEN kept.lo AND kept.hi",
                   parameters);
  connection_.exec("UPDATE zoren.countings SET record = -record WHERE console = $1 AND record < 0", {console_});
}

void CentralWriter::writeTrail(const std::vector<const journal::Entry*>& entries) {
  std::string data;
  for (const journal::Entry* entry : entries) {
    appendCopyField(data, console_);
    data += '\t';
    appendCopyField(data, std::to_string(entry->sequence));
    data += '\t';
    appendCopyField(data, utcTimestamp(entry->timeMs));
    data += '\t';
    appendCopyField(data, entry->actor);
    data += '\t';
    appendCopyField(data, std::string(tableName(entry->table)));
    data += '\t';
    appendCopyField(data, std::string(operationName(entry->operation)));
    data += '\t';
    appendCopyField(data, std::to_string(entry->record));
    data += '\t';
    appendCopyField(data, changesOf(*entry));
    data += '\n';
  }
  connection_.copyIn(
      "COPY zoren.changes (console, sequence, time, actor, table_name, operation, record, changes) FROM STDIN", data);
}

}  // namespace zoren::central
