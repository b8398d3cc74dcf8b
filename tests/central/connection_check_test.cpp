// "Vyzkoušet spojení" against the private cluster: each way a connection fails gives its own
// plain message, never with the password in it; a database of a newer program is refused and
// left as it was.
#include "central/connection_check.h"
#include "central/schema.h"
#include "server_rows.h"
#include "test_cluster.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace zoren::central {
namespace {

using testing::TestCluster;
using testing::valueOf;

// A TCP port on 127.0.0.1 that nothing listens on.
std::string closedPort() {
  // The cluster listens on one port only; nothing else of the tests listens on the next one.
  return std::to_string(std::stoi(TestCluster::instance().port()) + 1);
}

TEST(ConnectionCheck, EachFailureHasItsMessageWithoutThePassword) {
  TestCluster& cluster = TestCluster::instance();
  const std::string database = cluster.freshDatabase();
  struct Case {
    const char* what;
    std::function<void(CentralConfig&)> change;
    std::string message;  // the message starts with this
  };
  const Case cases[] = {
      {"wrong password", [](CentralConfig& c) { c.password = "not-the-password"; },
       "Server nepřijal jméno uživatele nebo heslo."},
      {"no password", [](CentralConfig& c) { c.password.clear(); }, "Server žádá heslo, ale žádné není zadáno."},
      {"unknown user", [](CentralConfig& c) { c.connection += " user=nobody_here"; },
       "Server nepřijal jméno uživatele nebo heslo."},
      {"unknown host", [](CentralConfig& c) { c.connection = "host=zoren-central.invalid dbname=x"; },
       "Server nebyl nalezen: jméno jeho počítače nelze přeložit na adresu."},
      {"nothing listening", [&](CentralConfig& c) { c.connection = "host=127.0.0.1 port=" + closedPort(); },
       "Server odmítl spojení: na zadané adrese a portu databáze nenaslouchá."},
      {"database missing", [](CentralConfig& c) { c.connection += " dbname=no_such_database"; },
       "Databáze zadaného jména na serveru neexistuje."},
      {"TLS required, server without it", [](CentralConfig& c) { c.connection += " sslmode=require"; },
       "Šifrované spojení (TLS) se nepodařilo navázat: "},
      {"unreadable connection text", [](CentralConfig& c) { c.connection += " hots=server"; },
       "Připojovací řetězec nelze přečíst: "},
      {"URI with the password in it, unreadable",
       [&](CentralConfig& c) { c.connection = "postgresql://zoren:" + c.password + "@127.0.0.1:%zz/x"; },
       "Připojovací řetězec nelze přečíst: "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    CentralConfig config = cluster.config(database, "pokladna-1");
    const std::string password = config.password;
    test.change(config);
    const ConnectionCheck check = testConnection(config);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.message.substr(0, test.message.size()), test.message) << check.message;
    EXPECT_EQ(check.message.find(password), std::string::npos) << check.message;
  }
}

TEST(ConnectionCheck, AFreshDatabaseIsOkAndLeftEmpty) {
  TestCluster& cluster = TestCluster::instance();
  const std::string database = cluster.freshDatabase();
  const ConnectionCheck check = testConnection(cluster.config(database, "pokladna-1"));
  EXPECT_TRUE(check.ok) << check.message;
  EXPECT_NE(check.message.find("Spojení je v pořádku"), std::string::npos) << check.message;
  Connection connection(cluster.config(database, ""));
  EXPECT_EQ(schemaVersion(connection), 0);
}

TEST(ConnectionCheck, ADatabaseOfANewerProgramIsRefusedAndNotAltered) {
  TestCluster& cluster = TestCluster::instance();
  const std::string database = cluster.freshDatabase();
  Connection connection(cluster.config(database, ""));
  ensureSchema(connection);
  EXPECT_EQ(schemaVersion(connection), knownSchemaVersion());
  const std::string newer = std::to_string(knownSchemaVersion() + 1);
  connection.exec("UPDATE zoren.schema_version SET version = " + newer);

  const ConnectionCheck check = testConnection(cluster.config(database, "pokladna-1"));
  EXPECT_FALSE(check.ok);
  EXPECT_EQ(check.message, schemaNewerError(knownSchemaVersion() + 1, knownSchemaVersion()).what());
  EXPECT_NE(check.message.find("novější verze programu"), std::string::npos);

  try {
    ensureSchema(connection);
    ADD_FAILURE() << "a newer schema was taken";
  } catch (const CentralError& error) {
    EXPECT_EQ(error.failure(), Failure::schemaNewer);
  }
  EXPECT_EQ(testing::valueOf(connection, "SELECT version FROM zoren.schema_version"), newer);
}

TEST(Schema, TwoConsolesMeetingAnEmptyDatabaseAtOnceApplyEachStepOnce) {
  TestCluster& cluster = TestCluster::instance();
  const std::string database = cluster.freshDatabase();
  std::vector<std::string> failures(2);
  std::vector<std::thread> consoles;
  for (std::size_t i = 0; i < 2; ++i) {
    consoles.emplace_back([&, i] {
      try {
        Connection connection(cluster.config(database, ""));
        ensureSchema(connection);
      } catch (const std::exception& error) {
        failures[i] = error.what();
      }
    });
  }
  for (std::thread& console : consoles) console.join();
  EXPECT_EQ(failures, std::vector<std::string>(2));
  Connection connection(cluster.config(database, ""));
  EXPECT_EQ(schemaVersion(connection), knownSchemaVersion());
  EXPECT_EQ(valueOf(connection, "SELECT count(*) FROM zoren.schema_version"), "1");
}

}  // namespace
}  // namespace zoren::central
