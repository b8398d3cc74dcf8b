// The central database's schema `zoren` and its numbered migrations.
//
// zoren.schema_version holds one row, the number of the last migration applied. On first contact
// the sender brings the schema up to this program's number, one migration a transaction, under a
// lock that keeps two consoles starting at once from applying the same step twice. A database
// whose number is above this program's was set up by a newer program: it is refused
// (Failure::schemaNewer) and nothing in it is changed.
//
// Tables (migration 1), each keyed by the console first so that the data shards by console:
//
//   | table            | key                 | holds                                              |
//   |------------------|---------------------|----------------------------------------------------|
//   | zoren.consoles   | name                | position (the last journal sequence applied),      |
//   |                  |                     | last contact, the time of the last entry applied   |
//   | zoren.countings  | console, record     | every field of the counting table, deleted, the    |
//   |                  |                     | figures celkem, suma, hodnota, plusbank, sequence  |
//   | zoren.sources    | console, record     | every field of the sources table, deleted, sequence|
//   | zoren.workers    | console, record     | the workers' fields but the password, deleted, …   |
//   | zoren.changes    | console, sequence   | the trail: time, actor, table, operation, record,  |
//   |                  |                     | the fields a correction changed (jsonb)            |
#pragma once

#include "central/connection.h"

namespace zoren::central {

// The number of the last migration this program knows.
int knownSchemaVersion();

// The database's schema number; 0 when it has none yet. Changes nothing.
int schemaVersion(Connection& connection);

// Applies the migrations the database lacks. CentralError(Failure::schemaNewer) for a newer one.
void ensureSchema(Connection& connection);

// The message for a database at `found` when this program knows `known`.
CentralError schemaNewerError(int found, int known);

}  // namespace zoren::central
