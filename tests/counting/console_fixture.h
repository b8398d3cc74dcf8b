// The counting part of the console wired as the main window wires it, for the tests of saving,
// resets and the jam wizard: the main counting, the saver over a counting table on an in-memory
// disk that can be made to fail, the save confirmation window, the reset menu and the wizard,
// commands going out through a simulated port into a transfer log, all in virtual time.
#pragma once

#include "counting/baseline_rule.h"
#include "counting/counting_saver.h"
#include "counting/jam_wizard.h"
#include "counting/main_counting.h"
#include "counting/reset_menu.h"
#include "counting/save_confirmation.h"
#include "link/command_sender.h"
#include "link/link_state.h"
#include "link/transfer_log.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "records/tables.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "storage/codepage.h"
#include "storage/file.h"
#include "storage/table_dataset.h"
#include "storage/testing/file_doubles.h"

#include "tests/support/operator_actions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zoren::counting::testing {

using settings::Channel;

inline constexpr const char* kProgramDirectory = "/prog/";

class ConsoleFixture : public ::testing::Test {
 protected:
  ConsoleFixture() {
    port.open();
    link.firstRunMarker = QStringLiteral("1");
    log.open(scheduler.now());
    connectBaselineRule(sender, counting.counting());
    counting.setScreenGeometry(geometry);
    counting.setContinuations({
        [this](bool correct) { saver.saveCounting(correct); },
        [this] { confirmation.showModal(); },
        [this] { wizard.showModal(); },
        [this] { ++focusRequests; },
    });
    counting.clearCountingState();
    counting.applyChannelSettings();
    counting.takeBaselines();
    counting.setSpustEnabled(true);
    counting.inputs().collectionDate = scheduler.now().date();
    records::configureCountingTable(table, kProgramDirectory);
    table.Open();
  }

  // A counting of "Automat 1" with every input filled in, ready to be saved; no sum reset question.
  void countingReadyToSave() {
    settingsRecord.setFlag(settings::Setting::nulovani, false);
    report({10, 0, 0, 0, 0, 0});
    counting.selectSource(QStringLiteral("Automat 1"));
    CountingInputs& inputs = counting.inputs();
    inputs.banknotes = QStringLiteral("100");
    inputs.inventory = QStringLiteral("5");
    inputs.note = QStringLiteral("hlavní");
    inputs.collectionDate = QDate(2026, 12, 1);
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
  QStringList logEntries() const {
    QFile file(dir.filePath(link::kTransferLogFileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QStringList lines = QString::fromStdString(storage::fromCodePage(bytes.toStdString(), storage::CodePage::Cp1250))
                            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
  }

  // Runs `action` in the event loop as soon as `condition` holds (looked at every 10 ms), as an
  // operator acts on a window once it is up.
  void whenTrue(std::function<bool()> condition, std::function<void()> action) {
    zoren::testing::whenTrue(scheduler, std::move(condition), std::move(action));
  }

  QTemporaryDir dir;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs{&scheduler};
  platform::SimSerialPort port{scheduler};
  settings::SettingsRecord settingsRecord;
  settings::MainWindowValues windowValues;
  link::LinkState link;
  link::TransferLog log{dir.path(), dialogs, [] { return true; }};
  link::CommandSender sender{log, port};
  MainCounting counting{settingsRecord, sender, link, scheduler, dialogs};
  const ScreenGeometry geometry{768, 200, 40};
  int focusRequests = 0;

  storage::MemoryFileSystem memory;
  storage::FailingFileSystem disk{memory};
  storage::FixedClock clock{storage::CivilDate{2026, 12, 9}};
  storage::TTableRegistry registry{disk, clock};
  storage::TTableDataset table{registry};

  QString worker = QStringLiteral("Novák");
  CountingSaver saver{counting, table, settingsRecord, scheduler, dialogs, [this] { return worker; }};
  SaveConfirmation confirmation{counting, saver, scheduler};
  ResetMenu resetMenu{counting, settingsRecord, sender, dialogs, windowValues};
  JamWizard wizard{counting, sender, link, scheduler, dialogs};
};

}  // namespace zoren::counting::testing
