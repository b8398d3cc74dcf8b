#include "central/schema.h"

#include "central/table_shapes.h"

#include <functional>
#include <string>
#include <vector>

namespace zoren::central {
namespace {

// Serialises the migrations of every console of the site (any constant both sides agree on).
// Taken for the session before each step's transaction begins, so that the step sees what a
// console that held the lock before it committed.
constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7001020)";
constexpr const char* kMigrationUnlock = "SELECT pg_advisory_unlock(7001020)";

std::string recordTable(const TableShape& shape, const std::string& extraColumns) {
  std::string sql = "CREATE TABLE " + shape.name +
                    " (console text NOT NULL, record integer NOT NULL, deleted boolean NOT NULL, "
                    "sequence bigint NOT NULL";
  for (const Column& column : shape.columns) sql += ", " + column.name + " " + sqlType(column.type);
  return sql + extraColumns + ", PRIMARY KEY (console, record));\n";
}

std::string migration1() {
  return "CREATE TABLE zoren.consoles (name text PRIMARY KEY, position bigint NOT NULL DEFAULT 0, "
         "first_contact timestamptz NOT NULL DEFAULT now(), last_contact timestamptz, last_entry timestamptz);\n" +
         recordTable(shapeOf(journal::Table::countings),
                     ", celkem integer, suma integer, hodnota double precision, plusbank double precision") +
         recordTable(shapeOf(journal::Table::sources), "") + recordTable(shapeOf(journal::Table::workers), "") +
         "CREATE TABLE zoren.changes (console text NOT NULL, sequence bigint NOT NULL, time timestamptz NOT NULL, "
         "actor text NOT NULL, table_name text NOT NULL, operation text NOT NULL, record integer NOT NULL, "
         "changes jsonb, PRIMARY KEY (console, sequence));\n"
         "CREATE INDEX countings_dat_worker ON zoren.countings (dat_worker);\n";
}

// Migration n is at index n - 1. A later change of the tables is a new migration at the end.
const std::vector<std::function<std::string()>>& migrations() {
  static const std::vector<std::function<std::string()>> all = {migration1};
  return all;
}

int readVersion(Connection& connection) {
  const Result exists = connection.exec("SELECT to_regclass('zoren.schema_version') IS NOT NULL");
  if (exists.text(0, 0) != "t") return 0;
  const Result version = connection.exec("SELECT version FROM zoren.schema_version");
  return version.rows() == 0 ? 0 : std::stoi(version.text(0, 0));
}

}  // namespace

int knownSchemaVersion() { return static_cast<int>(migrations().size()); }

int schemaVersion(Connection& connection) { return readVersion(connection); }

CentralError schemaNewerError(int found, int known) {
  return CentralError(Failure::schemaNewer, "Databázi na serveru založila novější verze programu (schéma " +
                                                std::to_string(found) + ", tento program zná " + std::to_string(known) +
                                                "). Program do ní nic nezapíše; aktualizujte program na této konzoli.");
}

void ensureSchema(Connection& connection) {
  const int known = knownSchemaVersion();
  {
    const int found = readVersion(connection);
    if (found > known) throw schemaNewerError(found, known);
    if (found == known) return;
  }
  connection.exec(kMigrationLock);
  try {
    for (int step = 1; step <= known; ++step) {
      connection.exec("BEGIN");
      const int found = readVersion(connection);
      if (found > known) throw schemaNewerError(found, known);
      if (found < step) {
        if (found == 0) {
          connection.exec(
              "CREATE SCHEMA IF NOT EXISTS zoren; CREATE TABLE zoren.schema_version (version integer NOT NULL); "
              "INSERT INTO zoren.schema_version VALUES (0)");
        }
        connection.exec(migrations()[static_cast<std::size_t>(step - 1)]());
        connection.exec("UPDATE zoren.schema_version SET version = $1", {std::to_string(step)});
      }
      connection.exec("COMMIT");
    }
  } catch (...) {
    try {
      connection.exec("ROLLBACK");  // a step that failed leaves nothing behind
      connection.exec(kMigrationUnlock);
    } catch (const CentralError&) {
      // The connection is gone, and the server dropped the transaction and the lock with it.
    }
    throw;
  }
  connection.exec(kMigrationUnlock);
}

}  // namespace zoren::central
