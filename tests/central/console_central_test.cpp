// The whole console with sending to the central database switched on, against the private
// cluster: a saved counting reaches the server by itself and the menu bar's corner says so; a
// server that cannot be reached (a wrong password, an unknown host) never stops a save, never
// opens a message box, and the corner tells how many records wait and why.
#include "central/connection.h"
#include "counting/counting_saver.h"
#include "counting/form1.h"
#include "eventually.h"
#include "server_rows.h"
#include "settings/settings_persistence.h"
#include "shell/console.h"
#include "test_cluster.h"
#include "tests/support/sim_console.h"

#include <gtest/gtest.h>

namespace zoren::central {
namespace {

using testing::eventually;
using testing::TestCluster;
using testing::valueOf;

class ConsoleCentralTest : public ::testing::Test {
 protected:
  // The console started with sending on, to `config`'s server under `config`'s name.
  shell::Console& startConsole(const CentralConfig& config) {
    const auto set = [this](const char* name, const std::string& value) {
      rig.store.setValue(settings::kSettingsKey, QString::fromLatin1(name), QString::fromStdString(value));
    };
    set("centrala_Checked", "True");
    set("server_Text", config.connection);
    set("serverheslo_Text", config.password);
    set("konzole_Text", config.consoleName);
    return rig.start();
  }

  // A correct counting of 10 coins of value 1 from "Automat 1", saved as the operator saves it.
  static void saveCounting(shell::Console& console) {
    console.portTap().open();
    console.settingsRecord().setFlag(settings::Setting::nulovani, false);
    counting::Form1& counting = console.counting();
    counting.takeBaselines();
    counting.storeCountReport({10, 0, 0, 0, 0, 0}, 0);
    counting.processCountReport();
    counting.selectSource(QStringLiteral("Automat 1"));
    ASSERT_TRUE(console.countingSaver().saveCounting(true));
  }

  // Lets virtual time run (the corner's refresh) until `condition` holds, in real time the sender's.
  bool eventuallyInTheConsole(const std::function<bool()>& condition) {
    return eventually([&] {
      rig.scheduler.wait(shell::CentralCorner::kRefreshMs);
      return condition();
    });
  }

  zoren::testing::SimConsole rig{QDateTime(QDate(2026, 12, 9), QTime(8, 0)), zoren::testing::TablesOn::Disk};
};

TEST_F(ConsoleCentralTest, ASavedCountingReachesTheServerByItselfAndTheCornerSaysSo) {
  const std::string database = TestCluster::instance().freshDatabase();
  const CentralConfig config = TestCluster::instance().config(database, "Pokladna 1");
  shell::Console& console = startConsole(config);
  saveCounting(console);

  Connection server(config);
  ASSERT_TRUE(eventuallyInTheConsole([&] {
    return valueOf(server, "SELECT to_regclass('zoren.countings') IS NOT NULL") == "t" &&
           valueOf(server, "SELECT count(*) FROM zoren.countings WHERE console = 'Pokladna 1'") == "1" &&
           console.centralCorner().text().startsWith(QStringLiteral("Centrála: spojeno"));
  })) << console.centralCorner().text().toStdString();
  EXPECT_EQ(valueOf(server, "SELECT zdroj || ' ' || suma FROM zoren.countings"), "Automat 1 10");
  EXPECT_FALSE(console.centralCorner().warning());
  EXPECT_TRUE(rig.dialogs.texts().isEmpty()) << rig.dialogs.texts().join('|').toStdString();
}

TEST_F(ConsoleCentralTest, AServerThatCannotBeReachedNeverStopsASaveNorAsksTheOperator) {
  struct Case {
    const char* what;
    std::function<CentralConfig(CentralConfig)> spoil;
    QString reason;
  };
  const Case cases[] = {
      {"wrong password",
       [](CentralConfig config) {
         config.password = "spatne";
         return config;
       },
       QStringLiteral("Server nepřijal jméno uživatele nebo heslo.")},
      {"unknown host",
       [](CentralConfig config) {
         config.connection += " host=neni-takovy-server.invalid";
         return config;
       },
       QStringLiteral("Server nebyl nalezen")},
  };
  const std::string database = TestCluster::instance().freshDatabase();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::Console& console = startConsole(c.spoil(TestCluster::instance().config(database, "Pokladna 2")));
    const int before = console.countingTable().RecordCount();
    saveCounting(console);
    EXPECT_EQ(console.countingTable().RecordCount(), before + 1);
    ASSERT_TRUE(eventuallyInTheConsole([&] { return console.centralCorner().toolTip().contains(c.reason); }))
        << console.centralCorner().toolTip().toStdString();
    // "1 záznam čeká", then (the first case's counting still waiting) "2 záznamy čekají".
    EXPECT_TRUE(console.centralCorner().text().startsWith(QStringLiteral("Centrála: ")));
    EXPECT_TRUE(console.centralCorner().text().contains(QStringLiteral(" záznam")))
        << console.centralCorner().text().toStdString();
    EXPECT_TRUE(console.centralCorner().warning());
    EXPECT_FALSE(console.centralCorner().toolTip().contains(QStringLiteral("spatne")));
    EXPECT_TRUE(rig.dialogs.texts().isEmpty()) << rig.dialogs.texts().join('|').toStdString();
    rig.stop();
  }
}

}  // namespace
}  // namespace zoren::central
