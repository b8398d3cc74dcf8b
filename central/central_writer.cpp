#include "central/central_writer.h"

#include "central/central_error.h"
#include "central/table_shapes.h"
#include "common/checked_int.h"
#include "records/counting_calc.h"
#include "records/table_fields.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>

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

// Where P1..P6, H1..H6 and BANKOVKY stand among the counting table's columns.
struct FigureFields {
  std::array<std::size_t, 6> pieces{};
  std::array<std::size_t, 6> coinValues{};
  std::size_t banknotes = 0;
};

const FigureFields& figureFields() {
  static const FigureFields fields = [] {
    const std::vector<Column>& columns = shapeOf(journal::Table::countings).columns;
    const auto at = [&](const char* name) {
      return static_cast<std::size_t>(
          std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.field == name; }) -
          columns.begin());
    };
    FigureFields found;
    for (std::size_t i = 0; i < 6; ++i) {
      found.pieces[i] = at(counting_table::kPieces[i]);
      found.coinValues[i] = at(counting_table::kCoinValues[i]);
    }
    found.banknotes = at(counting_table::kBankovky);
    return found;
  }();
  return fields;
}

// celkem, suma, hodnota, plusbank of a counting's texts (one per column, null: none); NULL when
// a figure leaves the 32-bit range (the console shows no figure for such a record either).
std::array<Parameter, 4> figuresOf(const std::vector<const std::string*>& texts) {
  const FigureFields& at = figureFields();
  const auto number = [&](std::size_t column) { return texts[column] == nullptr ? 0.0 : numberOf(*texts[column]); };
  std::array<double, 6> pieces{};
  std::array<double, 6> coinValues{};
  for (std::size_t i = 0; i < 6; ++i) {
    pieces[i] = number(at.pieces[i]);
    coinValues[i] = number(at.coinValues[i]);
  }
  try {
    const records::CountingFigures figures = records::computeFigures(pieces, coinValues, number(at.banknotes));
    return {std::to_string(figures.celkem), std::to_string(figures.suma), shortest(figures.hodnota),
            shortest(figures.plusbank)};
  } catch (const IntegerOverflow&) {
    return {};
  }
}

// Each column's text in `entry` (null: the entry has no such field): by position when the
// entry's fields are the table's in its order, as the journal writes them, else by name.
void locateTexts(const TableShape& shape, const journal::Entry& entry, std::vector<const std::string*>& texts) {
  texts.assign(shape.columns.size(), nullptr);
  bool inOrder = entry.fields.size() == shape.columns.size();
  for (std::size_t i = 0; inOrder && i < texts.size(); ++i) inOrder = entry.fields[i].name == shape.columns[i].field;
  if (inOrder) {
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = &entry.fields[i].newText;
    return;
  }
  for (const journal::FieldValue& field : entry.fields) {
    if (field.name == records::workers_table::kHeslo) continue;
    const auto column = std::find_if(shape.columns.begin(), shape.columns.end(),
                                     [&](const Column& c) { return c.field == field.name; });
    if (column == shape.columns.end()) {
      throw CentralError(Failure::other, "Záznam deníku č. " + std::to_string(entry.sequence) + " nese pole " +
                                             field.name + ", které centrální databáze nezná; aktualizujte program.");
    }
    texts[static_cast<std::size_t>(column - shape.columns.begin())] = &field.newText;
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
  thread_local std::vector<const std::string*> texts;
  locateTexts(shape, entry, texts);
  appendCopyText(data, console);
  data += '\t';
  data += std::to_string(entry.record);
  data += entry.deleted ? "\tt\t" : "\tf\t";
  data += std::to_string(entry.sequence);
  for (std::size_t i = 0; i < shape.columns.size(); ++i) {
    data += '\t';
    if (texts[i] == nullptr) {
      data += "\\N";
    } else {
      appendColumnValue(data, shape.columns[i].type, *texts[i]);
    }
  }
  if (entry.table == journal::Table::countings) {
    for (const Parameter& figure : figuresOf(texts)) {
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
