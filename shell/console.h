// The console's main window (`TForm1`) as logic, and the one assembly of the program: it owns
// every part, creates them in the order the main window's creation and first show require, wires
// them (the continuations between counting, link and saving, the hooks of SendCommand), and carries
// the main window's own commands: login and logout, the menu commands, the backup on exit and the
// closing dialogue. The program builds it on the Qt platform and the Qt main window renders it; the
// tests build the same assembly on the simulated platform (tests/support/sim_console.h).
// console.cpp holds the assembly and the first show; console_commands.cpp the commands.
#pragma once

#include "admin/records/databaze.h"
#include "admin/records/filtr.h"
#include "admin/records/opravenka.h"
#include "admin/records/vypis.h"
#include "admin/records/zdroje.h"
#include "admin/settings/zoren_nastaveni.h"
#include "central/central_config.h"
#include "central/sender.h"
#include "counting/blokovani.h"
#include "counting/counting_saver.h"
#include "counting/form1.h"
#include "counting/oprav.h"
#include "counting/reset_menu.h"
#include "journal/journal.h"
#include "journal/table_journal.h"
#include "link/command_sender.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "link/port_tap.h"
#include "link/transfer_log.h"
#include "platform/observable.h"
#include "records/progress_panel.h"
#include "records/table_copy.h"
#include "reports/count_sheet_command.h"
#include "reports/sestavfrm.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "shell/central_corner.h"
#include "shell/nt_cursor.h"
#include "shell/screen_layout.h"
#include "shell/vstup.h"
#include "storage/table_dataset.h"

#include <QLocale>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zoren::shell {

// What the console runs on.
struct ConsolePlatform {
  platform::Scheduler& scheduler;
  platform::Dialogs& dialogs;
  platform::SerialPort& port;
  platform::SettingsStore& store;  // the settings record, the port settings, the main window's values
  storage::TTableRegistry& files;  // the disk and the clock under the tables
  QString programDirectory;
  QSize screen{1024, 768};
  QLocale locale = QLocale::system();
};

// A table that cannot be opened at start; the program cannot run without it.
class StartupError : public std::runtime_error {
 public:
  explicit StartupError(const QString& message) : std::runtime_error(message.toStdString()) {}
  [[nodiscard]] QString message() const { return QString::fromStdString(what()); }
};

// The main menu's items whose windows exist.
enum class MenuItem {
  Nastaveni,
  Komunikace,
  Zoren,
  Databaze,
  Zdroje,
  Pracovnici,
  ZorenData,
  Statistiky,
  Vypis,
  Souty,
  Spojeni,
  Vetka,
  Konec
};

class Console : public platform::Observable {
 public:
  // The main window's creation: index files removed, missing tables created, read-only marks
  // cleared, tables opened, the layout for the screen. Throws StartupError when a table cannot be
  // opened.
  explicit Console(const ConsolePlatform& platform);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The main window is shown: the first time, the first-show sequence up to the login window;
  // every time, the focus goes to the source picker.
  void FormShow();

  // Main menu.
  void Komunikace1Click();
  // "Zoren": the settings window, modal; refused silently while the motor runs.
  void Zoren3Click();
  void spojeniClick();
  // "Databáze" → "Zdroje", "Pracovníci", "Zoren - data": the sources, workers and corrections
  // windows, modal; refused while the motor runs.
  void Zdroje1Click();
  void Pracovnci1Click();
  void Zoren2Click();
  // "Statistiky" → "Výpis": the counting table read again and the listing shown (not modal);
  // refused while the motor runs.
  void Vpis1Click();
  // "Statistiky" → "Součty": the window "Součty počítání" over the counting table ordered by ZDROJ;
  // the table returns to record order when it closes. Works while the motor runs.
  void Souty1Click();
  // "Výčetka": the count sheet (refused while the motor runs).
  void Vetka1Click() { countSheet_.Vetka1Click(); }
  // The print preview the report commands open; without one they preview nothing.
  void setReportPreview(reports::ReportPreview* preview);
  // The save dialog of the listing's exports.
  void setSaveFileChooser(records::SaveFileChooser chooser) { vypis_->setSaveFileChooser(std::move(chooser)); }
  // "Konec se zálohováním": the weekday backup when set, then the closing dialogue.
  void Konec1Click();
  // "ODHLÁSIT".
  void odhlaseniClick();
  // The closing dialogue; true when the program ends (the tables are then closed and read-only).
  bool FormCloseQuery();

  // Global hot keys: they act only while an operator is logged in and the main window is shown,
  // never behind the login window.
  void hotKeyF5();
  void hotKeyF8();
  void hotKeyCtrlAltB();

  // The program is to end (the closing dialogue accepted it); the message loop may stop.
  void onQuit(std::function<void()> listener) { quit_ = std::move(listener); }
  // The keyboard focus is to go to the source picker.
  void onFocusSourcePicker(std::function<void()> listener) { focusSourcePicker_ = std::move(listener); }

  // What the main window shows of its own.
  [[nodiscard]] bool mainWindowVisible() const { return mainWindowVisible_; }
  [[nodiscard]] const QString& delnik() const { return delnik_; }
  [[nodiscard]] Role role() const { return role_; }
  [[nodiscard]] bool menuVisible(MenuItem item) const;
  [[nodiscard]] bool reverseVisible() const;
  [[nodiscard]] const ScreenLayout& layout() const { return layout_; }
  // The sources for the source picker: TYP, UMISTNENI, ZNACKA of each, in TYP order.
  [[nodiscard]] QList<QStringList> sources();

  // The parts.
  [[nodiscard]] settings::SettingsRecord& settingsRecord() { return settings_; }
  [[nodiscard]] settings::MainWindowValues& mainWindowValues() { return windowValues_; }
  [[nodiscard]] link::LinkState& linkState() { return linkState_; }
  [[nodiscard]] link::TransferLog& transferLog() { return log_; }
  [[nodiscard]] link::LinkSupervisor& link() { return supervisor_; }
  [[nodiscard]] link::PortTap& portTap() { return port_; }
  [[nodiscard]] link::CommandSender& commandSender() { return commands_; }
  [[nodiscard]] link::LineIntake& lineIntake() { return intake_; }
  [[nodiscard]] counting::Form1& counting() { return counting_; }
  [[nodiscard]] counting::CountingSaver& countingSaver() { return saver_; }
  [[nodiscard]] counting::Oprav& saveConfirmation() { return confirmation_; }
  [[nodiscard]] counting::ResetMenu& resetMenu() { return resetMenu_; }
  [[nodiscard]] counting::Blokovani& jamWizard() { return wizard_; }
  [[nodiscard]] records::ProgressPanel& progressPanel() { return progress_; }
  [[nodiscard]] settings::ZorenNastaveni& zorennastaveni() { return zorennastaveni_; }
  [[nodiscard]] Vstup& vstup() { return login_; }
  [[nodiscard]] NTCursor& busyCursor() { return busyCursor_; }
  [[nodiscard]] CentralCorner& centralCorner() { return centralCorner_; }
  [[nodiscard]] reports::Sestavfrm& sestavfrm() { return sestavfrm_; }
  [[nodiscard]] records::Zdroje& zdroje() { return zdroje_; }
  [[nodiscard]] records::Databaze& databaze() { return databaze_; }
  [[nodiscard]] records::Filtr& filtr() { return *filtr_; }
  [[nodiscard]] records::Vypis& vypis() { return *vypis_; }
  [[nodiscard]] records::Opravenka& opravenka() { return opravenka_; }
  [[nodiscard]] storage::TTableDataset& countingTable() { return countingTable_; }
  [[nodiscard]] storage::TTableDataset& sourcesTable() { return sourcesTable_; }
  [[nodiscard]] storage::TTableDataset& workersTable() { return workersTable_; }
  // The journal of changes beside the tables (opened before them; every change of the counting,
  // sources and workers tables is written into it).
  [[nodiscard]] journal::Journal& changeJournal() { return *journal_; }

 private:
  // The journal opened, the changes a kill left pending settled against the tables, a new journal
  // beside tables with records started with them; then the tables' writes journaled. Throws
  // StartupError.
  void openJournal();
  void openTables();
  void closeTables();
  void firstShow();
  void loggedIn(const LoginResult& result);
  void showLogin();
  void exitWithoutBackup();
  void endProgram();
  bool countingUnsaved() const { return !counting_.countingSaved(); }
  bool operatorAtWork() const { return mainWindowVisible_ && role_ != Role::None; }
  // What the main window shows before the first show has run: the channel settings as stored,
  // the hopper panels with their values and capacities, today's collection date.
  void showStoredSettings();
  // Starts the sender to the site's central database as the settings say, or stops it, or
  // starts it anew when they changed (at the creation and after the settings window).
  void followCentralSettings();

  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  platform::SettingsStore& store_;
  storage::TTableRegistry& files_;
  QString programDirectory_;
  QLocale locale_;
  ScreenLayout layout_;

  settings::SettingsRecord settings_;
  settings::SettingsKeeper settingsKeeper_;
  settings::MainWindowValues windowValues_;
  link::LinkState linkState_;
  link::TransferLog log_;
  link::PortTap port_;
  link::CommandSender commands_;
  counting::Form1 counting_;
  link::LineIntake intake_;
  link::LinkSupervisor supervisor_;

  storage::TTableDataset workersTable_;
  storage::TTableDataset sourcesTable_;
  storage::TTableDataset countingTable_;
  storage::TTableDataset copyTable_;
  std::unique_ptr<journal::Journal> journal_;
  std::vector<std::unique_ptr<journal::TableJournal>> tableJournals_;

  counting::CountingSaver saver_;
  counting::Oprav confirmation_;
  counting::ResetMenu resetMenu_;
  counting::Blokovani wizard_;
  records::ProgressPanel progress_;
  records::TableCopier copier_;
  settings::ZorenNastaveni zorennastaveni_;
  Vstup login_;
  NTCursor busyCursor_;
  CentralCorner centralCorner_;
  central::CentralConfig centralConfig_;
  std::unique_ptr<central::Sender> sender_;
  reports::CountSheetCommand countSheet_;
  reports::Sestavfrm sestavfrm_;
  records::Zdroje zdroje_;
  records::Databaze databaze_;
  // Made once the tables are open: the filter window reads the workers and sources at its creation.
  std::unique_ptr<records::Filtr> filtr_;
  std::unique_ptr<records::Vypis> vypis_;
  records::Opravenka opravenka_;

  bool firstShowPending_ = true;
  bool mainWindowVisible_ = false;
  QString delnik_;
  Role role_ = Role::None;
  bool countSheetAllowed_ = false;
  bool ended_ = false;
  std::function<void()> quit_;
  std::function<void()> focusSourcePicker_;
};

}  // namespace zoren::shell
