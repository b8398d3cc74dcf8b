// The console as the program assembles it, for the tests of saving, resets and the jam wizard:
// its tables on an in-memory disk that can be made to fail, commands going out through a simulated
// port into the transfer log, all in virtual time. The test speaks for the machine by handing the
// main counting its reports; Novák is logged in, the counting ready for the first coins.
#pragma once

#include "counting/blokovani.h"
#include "counting/counting_saver.h"
#include "counting/form1.h"
#include "counting/oprav.h"
#include "counting/reset_menu.h"
#include "link/command_sender.h"
#include "link/link_state.h"
#include "link/transfer_log.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "storage/table_dataset.h"
#include "storage/testing/file_doubles.h"
#include "tests/support/sim_console.h"
#include "tests/support/transfer_log_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zoren::counting::testing {

using settings::Channel;

class ConsoleFixture : public ::testing::Test {
 protected:
  ConsoleFixture() {
    port.open();
    link.firstRunMarker = QStringLiteral("1");
    logIn(QStringLiteral("Novák"));
    console.onFocusSourcePicker([this] { ++focusRequests; });
    log.open(scheduler.now());
    counting.takeBaselines();
    counting.setSpustEnabled(true);
  }

  // A counting of "Automat 1" with every input filled in, ready to be saved; no sum reset question.
  void countingReadyToSave() {
    settingsRecord.setFlag(settings::Setting::nulovani, false);
    report({10, 0, 0, 0, 0, 0});
    counting.selectSource(QStringLiteral("Automat 1"));
    counting.setInput(CountingInput::Banknotes, QStringLiteral("100"));
    counting.setInput(CountingInput::Inventory, QStringLiteral("5"));
    counting.setInput(CountingInput::Note, QStringLiteral("hlavní"));
    counting.setCollectionDate(QDate(2026, 12, 1));
  }

  // A count report as the line intake hands it over.
  void report(const link::ChannelValues& counts, qint32 sumBase = 0) {
    counting.storeCountReport(counts, sumBase);
    counting.processCountReport();
  }

  // The command lines written to the port since the last look, without CR LF.
  QStringList sentLines() {
    QStringList lines = QString::fromLatin1(port.written()).split(QStringLiteral("\r\n"));
    port.clearWritten();
    lines.removeLast();  // what follows the last CR LF
    return lines;
  }

  // The transfer log's entries after its start line.
  QStringList logEntries() const { return zoren::testing::transferLogEntries(rig.programDirectory()); }

  // Runs `action` in the event loop as soon as `condition` holds (looked at every 10 ms), as an
  // operator acts on a window once it is up.
  void whenTrue(std::function<bool()> condition, std::function<void()> action) {
    rig.whenTrue(std::move(condition), std::move(action));
  }

  zoren::testing::SimConsole rig{QDateTime(QDate(2026, 12, 9), QTime(8, 0)), zoren::testing::TablesOn::Memory};
  shell::Console& console = rig.start();
  platform::SimScheduler& scheduler = rig.scheduler;
  platform::ScriptedDialogs& dialogs = rig.dialogs;
  platform::SimSerialPort& port = rig.port;
  storage::FailingFileSystem& disk = rig.failingDisk;
  storage::FixedClock& clock = rig.clock;
  storage::TTableRegistry& registry = rig.registry;
  const std::string programDirectory = rig.programDirectory().toStdString() + '/';
  settings::SettingsRecord& settingsRecord = console.settingsRecord();
  settings::MainWindowValues& windowValues = console.mainWindowValues();
  link::LinkState& link = console.linkState();
  link::TransferLog& log = console.transferLog();
  link::CommandSender& sender = console.commandSender();
  Form1& counting = console.counting();
  const ScreenGeometry& geometry = counting.screenGeometry();
  storage::TTableDataset& table = console.countingTable();
  CountingSaver& saver = console.countingSaver();
  Oprav& confirmation = console.saveConfirmation();
  ResetMenu& resetMenu = console.resetMenu();
  Blokovani& wizard = console.jamWizard();
  int focusRequests = 0;

 private:
  // The worker logs in as at a change of shift: a logout, then the login window.
  void logIn(const QString& worker) {
    storage::TTableDataset& workers = console.workersTable();
    workers.Append();
    workers.FieldByName("JMENO").setAsString(worker.toStdString());
    workers.FieldByName("HESLO").setAsString("heslo");
    workers.Post();
    whenTrue([this] { return console.vstup().visible(); },
             [this, worker] {
               console.vstup().pickWorker(worker);
               console.vstup().setPassword(QStringLiteral("heslo"));
               console.vstup().BitBtn1Click();
             });
    console.odhlaseniClick();
  }
};

}  // namespace zoren::counting::testing
