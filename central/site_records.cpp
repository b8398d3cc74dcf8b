#include "central/site_records.h"

#include "central/table_shapes.h"

namespace zoren::central {
namespace {

std::optional<std::int64_t> optionalNumber(const Result& result, int row, int column) {
  if (result.isNull(row, column)) return std::nullopt;
  return std::stoll(result.text(row, column));
}

// A text array literal of `names` for a $n::text[] parameter.
std::string textArray(const std::vector<std::string>& names) {
  std::string array = "{";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) array += ",";
    array += '"';
    for (char c : names[i]) {
      if (c == '"' || c == '\\') array += '\\';
      array += c;
    }
    array += '"';
  }
  return array + "}";
}

std::string selected(const Column& column) {
  switch (column.type) {
    case ColumnType::text: return "coalesce(" + column.name + ", '')";
    case ColumnType::numeric: return "coalesce(" + column.name + "::text, '')";
    case ColumnType::date: return "coalesce(to_char(" + column.name + ", 'YYYY-MM-DD'), '')";
    case ColumnType::boolean: return "CASE " + column.name + " WHEN true THEN 'T' WHEN false THEN 'F' ELSE '' END";
  }
  return column.name;
}

// One line of COPY's text format split into its fields, escapes undone.
void splitCopyLine(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  fields.emplace_back();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char next = line[++i];
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      fields.back() += c;
    }
  }
}

}  // namespace

std::vector<ConsoleState> consoleStates(Connection& connection) {
  const Result rows = connection.exec(
      "SELECT c.name, c.position, (extract(epoch FROM c.last_contact) * 1000)::bigint, "
      "(extract(epoch FROM c.last_entry) * 1000)::bigint, count(k.record), "
      "coalesce(to_char(max(k.dat_pc), 'YYYY-MM-DD'), ''), coalesce(to_char(max(k.dat_worker), 'YYYY-MM-DD'), '') "
      "FROM zoren.consoles c LEFT JOIN zoren.countings k ON k.console = c.name AND NOT k.deleted "
      "GROUP BY c.name ORDER BY c.name");
  std::vector<ConsoleState> states;
  for (int row = 0; row < rows.rows(); ++row) {
    states.push_back({rows.text(row, 0), std::stoull(rows.text(row, 1)), optionalNumber(rows, row, 2),
                      optionalNumber(rows, row, 3), std::stoll(rows.text(row, 4)), rows.text(row, 5),
                      rows.text(row, 6)});
  }
  return states;
}

std::vector<std::string> unknownConsoles(Connection& connection, const std::vector<std::string>& names) {
  const Result rows = connection.exec(
      "SELECT n FROM unnest($1::text[]) AS n WHERE NOT EXISTS (SELECT 1 FROM zoren.consoles WHERE name = n)",
      {textArray(names)});
  std::vector<std::string> unknown;
  for (int row = 0; row < rows.rows(); ++row) unknown.push_back(rows.text(row, 0));
  return unknown;
}

void forEachSiteCounting(Connection& connection, const std::vector<std::string>& consoles,
                         const std::function<void(const std::vector<std::string>& fields)>& counting) {
  const TableShape& shape = shapeOf(journal::Table::countings);
  std::string select;
  for (const Column& column : shape.columns) select += (select.empty() ? "" : ", ") + selected(column);
  std::string where = "NOT deleted";
  if (!consoles.empty()) {
    // COPY takes no parameters: the names go in as a literal, quoted by the server's rules.
    std::string literal = "'";
    for (char c : textArray(consoles)) {
      if (c == '\'') literal += '\'';
      literal += c;
    }
    where += " AND console = ANY (" + literal + "'::text[])";
  }
  std::vector<std::string> fields;
  connection.copyOut(
      "COPY (SELECT " + select + " FROM " + shape.name + " WHERE " + where + " ORDER BY console, record) TO STDOUT",
      [&](std::string_view line) {
        splitCopyLine(line, fields);
        counting(fields);
      });
}

}  // namespace zoren::central
