// Applying entries to the central database: the columns follow the console's tables, a resend
// changes nothing, a purge renumbers as the console did, and the values the console's fields
// hold arrive as numbers, days and flags (NULL for what is none of them).
#include "central/central_writer.h"
#include "central/schema.h"
#include "central/table_shapes.h"
#include "records/table_fields.h"
#include "records/tables.h"
#include "server_rows.h"
#include "storage/table_dataset.h"
#include "test_cluster.h"

#include <gtest/gtest.h>

#include <cctype>

namespace zoren::central {
namespace {

using testing::columnOf;
using testing::TestCluster;
using testing::valueOf;

journal::Entry counting(std::uint64_t sequence, std::int32_t record, const std::string& zdroj,
                        const std::string& zorensuma, journal::Operation operation = journal::Operation::append) {
  journal::Entry entry;
  entry.sequence = sequence;
  entry.timeMs = 1'765'600'000'000 + static_cast<std::int64_t>(sequence) * 1000;
  entry.operation = operation;
  entry.record = record;
  entry.fields = {
      {"SIFRA", "", "T"}, {"ZDROJ", "", zdroj}, {"ZORENSUMA", "", zorensuma}, {"DAT_WORKER", "", "20261201"}};
  return entry;
}

journal::Entry purge(std::uint64_t sequence, std::int32_t before,
                     std::vector<std::pair<std::int32_t, std::int32_t>> kept) {
  journal::Entry entry;
  entry.sequence = sequence;
  entry.operation = journal::Operation::purge;
  entry.recordsBefore = before;
  entry.keptRanges = std::move(kept);
  return entry;
}

class CentralWriterTest : public ::testing::Test {
 protected:
  CentralWriterTest() : database_(TestCluster::instance().freshDatabase()), connection_(config()) {
    ensureSchema(connection_);
  }
  CentralConfig config() const { return TestCluster::instance().config(database_, "pokladna-1"); }

  std::string database_;
  Connection connection_;
};

TEST_F(CentralWriterTest, TheCountingsColumnsAreTheCountingTablesFieldsTypedAndTheFigures) {
  storage::TTableDataset table;
  records::configureCountingTable(table, "");
  std::vector<std::string> expected = {"console:text", "record:integer", "deleted:boolean", "sequence:bigint"};
  for (const auto& field : table.Fields()) {
    std::string name;
    for (char c : field->FieldName()) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const char* type = nullptr;
    switch (field->DataType()) {
      case storage::FieldType::String: type = "text"; break;
      case storage::FieldType::Boolean: type = "boolean"; break;
      case storage::FieldType::Date: type = "date"; break;
      case storage::FieldType::Float: type = "numeric"; break;
      case storage::FieldType::Integer: type = "integer"; break;
      default: type = "?";
    }
    if (field->IsCalculated()) type = name == "hodnota" || name == "plusbank" ? "double precision" : "integer";
    expected.push_back(name + ":" + type);
  }
  EXPECT_EQ(columnOf(connection_,
                     "SELECT column_name || ':' || data_type FROM information_schema.columns WHERE table_schema = "
                     "'zoren' AND table_name = 'countings' ORDER BY ordinal_position"),
            expected);
  EXPECT_EQ(columnOf(connection_,
                     "SELECT column_name FROM information_schema.columns WHERE table_schema = 'zoren' AND "
                     "table_name = 'workers' AND column_name = 'heslo'"),
            std::vector<std::string>{});
}

TEST_F(CentralWriterTest, AResendOnAnotherConnectionChangesNothing) {
  const std::vector<journal::Entry> entries = {counting(1, 1, "A", "10.50"), counting(2, 2, "B", "20.00"),
                                               counting(3, 1, "A", "11.50", journal::Operation::edit)};
  CentralWriter first(connection_, "pokladna-1");
  EXPECT_EQ(first.apply({entries[0], entries[1]}), 2u);

  Connection again(config());
  CentralWriter second(again, "pokladna-1");
  EXPECT_EQ(second.apply(entries), 3u);  // 1 and 2 skipped, 3 applied
  EXPECT_EQ(second.apply(entries), 3u);  // all skipped
  EXPECT_EQ(columnOf(connection_,
                     "SELECT record || ' ' || zdroj || ' ' || zorensuma || ' ' || sequence FROM "
                     "zoren.countings ORDER BY record"),
            (std::vector<std::string>{"1 A 11.50 3", "2 B 20.00 2"}));
  EXPECT_EQ(columnOf(connection_, "SELECT sequence || ' ' || operation FROM zoren.changes ORDER BY sequence"),
            (std::vector<std::string>{"1 append", "2 append", "3 edit"}));
  EXPECT_EQ(valueOf(connection_, "SELECT position FROM zoren.consoles WHERE name = 'pokladna-1'"), "3");
}

TEST_F(CentralWriterTest, APurgeKeepsItsRangesRenumberedAndLaterEntriesUseTheNewNumbers) {
  std::vector<journal::Entry> entries;
  for (std::int32_t r = 1; r <= 7; ++r) {
    entries.push_back(counting(static_cast<std::uint64_t>(r), r, "S" + std::to_string(r), "1"));
  }
  entries.push_back(purge(8, 7, {{2, 3}, {5, 5}, {7, 7}}));
  entries.push_back(counting(9, 5, "S8", "1"));
  entries.push_back(counting(10, 2, "S3b", "2", journal::Operation::edit));
  CentralWriter writer(connection_, "pokladna-1");
  // In one batch and in batches split around the purge alike.
  writer.apply(std::vector<journal::Entry>(entries.begin(), entries.begin() + 3));
  writer.apply(std::vector<journal::Entry>(entries.begin() + 3, entries.end()));
  EXPECT_EQ(columnOf(connection_, "SELECT record || ' ' || zdroj FROM zoren.countings ORDER BY record"),
            (std::vector<std::string>{"1 S2", "2 S3b", "3 S5", "4 S7", "5 S8"}));

  Connection other(TestCluster::instance().config(database_, "pokladna-2"));
  CentralWriter whole(other, "pokladna-2");
  whole.apply(entries);
  EXPECT_EQ(columnOf(connection_,
                     "SELECT record || ' ' || zdroj FROM zoren.countings WHERE console = 'pokladna-2' "
                     "ORDER BY record"),
            (std::vector<std::string>{"1 S2", "2 S3b", "3 S5", "4 S7", "5 S8"}));
  EXPECT_EQ(valueOf(connection_, "SELECT changes::text FROM zoren.changes WHERE operation = 'purge' LIMIT 1"),
            R"({"kept": [[2, 3], [5, 5], [7, 7]], "records_before": 7})");
}

TEST_F(CentralWriterTest, FieldTextsArriveAsTheirValuesAndTheFiguresAreComputed) {
  journal::Entry entry = counting(1, 1, "tab\there \\ line\nend „ž“", "1234.56");
  entry.fields.push_back({"DAT_PC", "", "20240230"});  // no such day
  entry.fields.push_back({"BANKOVKY", "", "x12"});     // no number
  entry.fields.push_back({"REZERVALOG", "", ""});
  entry.fields.push_back({"P1", "", "10"});
  entry.fields.push_back({"H1", "", "5"});
  entry.fields.push_back({"P2", "", "3"});
  entry.fields.push_back({"H2", "", "20"});
  journal::Entry overflow = counting(2, 2, "big", "1");
  overflow.fields.push_back({"P1", "", "2000000000"});
  overflow.fields.push_back({"H1", "", "2"});
  CentralWriter writer(connection_, "pokladna-1");
  writer.apply({entry, overflow});
  EXPECT_EQ(valueOf(connection_, "SELECT zdroj FROM zoren.countings WHERE record = 1"), "tab\there \\ line\nend „ž“");
  EXPECT_EQ(columnOf(connection_,
                     "SELECT concat_ws('|', sifra, dat_worker, dat_pc IS NULL, bankovky IS NULL, rezervalog IS NULL, "
                     "celkem, suma, hodnota, plusbank) FROM zoren.countings ORDER BY record"),
            (std::vector<std::string>{"t|2026-12-01|t|t|t|13|110|8.461538461538462|110", "t|2026-12-01|t|t|t"}));
}

TEST_F(CentralWriterTest, AnEntryWithAFieldTheServerDoesNotKnowStopsTheBatchAndKeepsNothingOfIt) {
  journal::Entry unknown = counting(2, 2, "B", "2");
  unknown.fields.push_back({"NOVEPOLE", "", "x"});
  CentralWriter writer(connection_, "pokladna-1");
  try {
    writer.apply({counting(1, 1, "A", "1"), unknown});
    ADD_FAILURE() << "an unknown field was taken";
  } catch (const CentralError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Záznam deníku č. 2 nese pole NOVEPOLE, které centrální databáze nezná; aktualizujte program.");
  }
  EXPECT_EQ(valueOf(connection_, "SELECT count(*) FROM zoren.countings"), "0");
  EXPECT_EQ(writer.position(), 0u);
}

TEST_F(CentralWriterTest, ACorrectionLeavesItsChangedFieldsInTheTrail) {
  journal::Entry edit = counting(2, 1, "A", "15.00", journal::Operation::edit);
  edit.actor = "Novák";
  edit.fields[2].oldText = "10.00";
  edit.fields[0].oldText = "T";
  edit.fields[1].oldText = "A";
  edit.fields[3].oldText = "20261201";
  CentralWriter writer(connection_, "pokladna-1");
  writer.apply({counting(1, 1, "A", "10.00"), edit});
  EXPECT_EQ(valueOf(connection_, "SELECT actor || ' ' || changes::text FROM zoren.changes WHERE sequence = 2"),
            R"(Novák {"ZORENSUMA": {"new": "15.00", "old": "10.00"}})");
}

}  // namespace
}  // namespace zoren::central
