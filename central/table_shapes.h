// The central database's tables of records as the console's own tables give them: one column per
// field of the counting, sources and workers tables (records/tables.h), typed from the field's
// type, in file order, and the conversion of a field's dBase text (as a journal entry carries
// it) to the column's value.
//
//   | field type | column           | dBase text            | value                       |
//   |------------|------------------|-----------------------|-----------------------------|
//   | character  | text             | as is                 | the text                    |
//   | numeric    | numeric          | "123.45", "-7", ""    | the number; NULL when empty |
//   | date       | date             | "YYYYMMDD", ""        | the day; NULL when empty    |
//   | logical    | boolean          | T/Y, F/N, ""          | true, false; NULL otherwise |
//
// Text that is no number or no day of the calendar (a damaged record) becomes NULL rather than
// stopping the console's journal at that entry. The workers' password field has no column.
// Every table also has the columns console, record, deleted and sequence (the journal entry
// that last wrote the row); the counting table has the calculated figures celkem, suma, hodnota
// and plusbank (records/counting_calc.h) after its fields.
#pragma once

#include "central/connection.h"
#include "journal/journal_entry.h"

#include <string>
#include <string_view>
#include <vector>

namespace zoren::central {

enum class ColumnType { text, numeric, date, boolean };

struct Column {
  std::string field;  // the dBase field's name, upper case
  std::string name;   // the column's name, lower case
  ColumnType type;
};

struct TableShape {
  journal::Table table;
  std::string name;  // the table's name in the schema, e.g. "zoren.countings"
  std::vector<Column> columns;
};

const TableShape& shapeOf(journal::Table table);

// The figure columns of the counting table, after its fields.
inline constexpr const char* kFigureColumns[] = {"celkem", "suma", "hodnota", "plusbank"};

// SQL type of a column.
const char* sqlType(ColumnType type);

// The column's value of a field's dBase text, appended to a line of COPY's text format.
void appendColumnValue(std::string& line, ColumnType type, std::string_view text);

}  // namespace zoren::central
