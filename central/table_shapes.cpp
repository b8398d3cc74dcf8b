#include "central/table_shapes.h"

#include "records/table_fields.h"
#include "records/tables.h"
#include "storage/table_dataset.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace zoren::central {
namespace {

ColumnType columnType(storage::FieldType type) {
  switch (type) {
    case storage::FieldType::String: return ColumnType::text;
    case storage::FieldType::Boolean: return ColumnType::boolean;
    case storage::FieldType::Date: return ColumnType::date;
    default: return ColumnType::numeric;
  }
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TableShape shapeFrom(journal::Table table, const char* name,
                     const std::function<void(storage::TTableDataset&, const std::string&)>& configure) {
  storage::TTableDataset dataset;
  configure(dataset, "");
  TableShape shape{table, name, {}};
  for (const auto& field : dataset.Fields()) {
    if (field->IsCalculated() || field->FieldName() == records::workers_table::kHeslo) continue;
    shape.columns.push_back({field->FieldName(), lower(field->FieldName()), columnType(field->DataType())});
  }
  return shape;
}

bool isNumber(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at, ++digits;
  }
  return digits > 0 && at == text.size();
}

bool isDay(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  return std::chrono::year_month_day(std::chrono::year(number(0, 4)),
                                     std::chrono::month(static_cast<unsigned>(number(4, 2))),
                                     std::chrono::day(static_cast<unsigned>(number(6, 2))))
      .ok();
}

}  // namespace

const TableShape& shapeOf(journal::Table table) {
  static const TableShape countings =
      shapeFrom(journal::Table::countings, "zoren.countings", records::configureCountingTable);
  static const TableShape sources = shapeFrom(journal::Table::sources, "zoren.sources", records::configureSourcesTable);
  static const TableShape workers = shapeFrom(journal::Table::workers, "zoren.workers", records::configureWorkersTable);
  switch (table) {
    case journal::Table::countings: return countings;
    case journal::Table::sources: return sources;
    case journal::Table::workers: return workers;
  }
  throw std::logic_error("unknown journal table");
}

const char* sqlType(ColumnType type) {
  switch (type) {
    case ColumnType::text: return "text";
    case ColumnType::numeric: return "numeric";
    case ColumnType::date: return "date";
    case ColumnType::boolean: return "boolean";
  }
  return "text";
}

void appendColumnValue(std::string& line, ColumnType type, std::string_view text) {
  switch (type) {
    case ColumnType::text: appendCopyText(line, text); return;
    case ColumnType::numeric:
      if (isNumber(text)) {
        line += text;
        return;
      }
      break;
    case ColumnType::date:
      if (isDay(text)) {
        line.append(text.substr(0, 4)).append("-").append(text.substr(4, 2)).append("-").append(text.substr(6, 2));
        return;
      }
      break;
    case ColumnType::boolean:
      if (text == "T" || text == "t" || text == "Y" || text == "y") {
        line += 't';
        return;
      }
      if (text == "F" || text == "f" || text == "N" || text == "n") {
        line += 'f';
        return;
      }
      break;
  }
  line += "\\N";
}

}  // namespace zoren::central
