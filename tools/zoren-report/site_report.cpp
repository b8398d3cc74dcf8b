#include "tools/zoren-report/site_report.h"

#include "central/site_records.h"
#include "central/table_shapes.h"
#include "records/table_fields.h"
#include "records/tables.h"

#include <algorithm>

namespace zoren::tools {
namespace {

// How many consoles share one line under the title.
constexpr std::size_t kConsolesPerLine = 3;

QString lastEntryText(const central::ConsoleState& state, const QLocale& locale) {
  if (!state.lastEntryMs) return QStringLiteral("bez záznamu");
  return locale.toString(QDateTime::fromMSecsSinceEpoch(*state.lastEntryMs), QStringLiteral("d.M.yyyy HH:mm"));
}

std::vector<QString> consoleLines(const std::vector<central::ConsoleState>& included, const QLocale& locale) {
  std::vector<QString> lines;
  QString line = QStringLiteral("Konzole (poslední záznam):");
  for (std::size_t i = 0; i < included.size(); ++i) {
    if (i > 0 && i % kConsolesPerLine == 0) {
      lines.push_back(line + QLatin1Char(','));
      line.clear();
    } else if (i > 0) {
      line += QLatin1Char(',');
    }
    line += QLatin1Char(' ') + QString::fromStdString(included[i].name) + QStringLiteral(" (") +
            lastEntryText(included[i], locale) + QLatin1Char(')');
  }
  lines.push_back(line);
  return lines;
}

}  // namespace

void openSiteCountingTable(central::Connection& connection, const std::vector<std::string>& consoles,
                           const QLocale& locale, const std::string& folder, storage::TTableDataset& table,
                           reports::SumReportOptions& options) {
  const std::vector<std::string> unknown = central::unknownConsoles(connection, consoles);
  if (!unknown.empty()) {
    throw central::CentralError(central::Failure::other, "centrální databáze nezná konzoli „" + unknown.front() + "“");
  }
  std::vector<central::ConsoleState> included;
  for (central::ConsoleState& state : central::consoleStates(connection)) {
    if (consoles.empty() || std::find(consoles.begin(), consoles.end(), state.name) != consoles.end()) {
      included.push_back(std::move(state));
    }
  }
  options.notes = consoleLines(included, locale);
  {
    storage::TTableDataset filling(table.Registry());
    records::configureCountingTable(filling, folder);
    filling.setDeferSync(true);
    filling.Open();
    std::vector<storage::TField*> fields;
    for (const central::Column& column : central::shapeOf(journal::Table::countings).columns) {
      fields.push_back(&filling.FieldByName(column.field));
    }
    central::forEachSiteCounting(connection, consoles, [&](const std::vector<std::string>& values) {
      filling.Append();
      for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) fields[i]->setAsString(values[i]);
      filling.Post();
    });
    filling.Close();
  }
  records::configureCountingTable(table, folder);
  table.setReadOnly(true);
  table.Open();
  table.setIndexName(records::counting_table::kIndex);
}

}  // namespace zoren::tools
