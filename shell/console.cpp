#include "shell/console.h"

#include "admin/settings/central_settings.h"
#include "central/journal_source.h"
#include "counting/baseline_rule.h"
#include "journal/journal_error.h"
#include "journal/journal_recovery.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "records/tables.h"
#include "storage/file.h"
#include "storage/messages.h"

#include <QDir>

namespace zoren::shell {
namespace {

using settings::Setting;

std::string withSeparator(const QString& directory) {
  QString path = QDir(directory).absolutePath();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path.toStdString();
}

}  // namespace

Console::Console(const ConsolePlatform& platform)
    : scheduler_(platform.scheduler),
      dialogs_(platform.dialogs),
      store_(platform.store),
      files_(platform.files),
      programDirectory_(QString::fromStdString(withSeparator(platform.programDirectory))),
      locale_(platform.locale),
      layout_(layoutFor(platform.screen)),
      settingsKeeper_(settings_, platform.store),
      windowValues_(settings::restoreMainWindowValues(platform.store)),
      log_(
          programDirectory_, dialogs_, [this] { return settings_.flag(Setting::logfile); }, locale_),
      port_(platform.port),
      commands_(log_, port_),
      counting_(settings_, commands_, linkState_, scheduler_, dialogs_),
      intake_(linkState_, log_, settings_, counting_, scheduler_),
      supervisor_(link::LinkServices{port_, linkState_, settings_, commands_, intake_, scheduler_, dialogs_, store_},
                  link::CountingAccess{
                      [this] { return counting_.motorRuns(); },
                      [this](bool open) { counting_.linkChanged(open); },
                      [this] { return counting::moneyTotal(counting_.counting()); },
                      [this] { return counting_.counting().sumBase; },
                  }),
      workersTable_(files_),
      sourcesTable_(files_),
      countingTable_(files_),
      copyTable_(files_),
      saver_(counting_, countingTable_, settings_, scheduler_, dialogs_, [this] { return delnik_; }),
      confirmation_(counting_, saver_, scheduler_),
      resetMenu_(counting_, settings_, commands_, dialogs_, windowValues_),
      wizard_(counting_, commands_, linkState_, scheduler_, dialogs_),
      copier_(countingTable_, copyTable_, progress_, scheduler_, dialogs_, [this] { return counting_.motorRuns(); }),
      zorennastaveni_(settings::NastaveniParts{settings_, commands_, supervisor_, counting_, scheduler_, dialogs_},
                      settings::NastaveniServices{settingsKeeper_, linkState_, copier_, locale_}),
      login_(workersTable_, dialogs_, [this] { return settings_.text(Setting::Edit2); }),
      busyCursor_(scheduler_),
      centralCorner_(scheduler_),
      countSheet_(reports::CountSheetServices{
          countingTable_,
          dialogs_,
          scheduler_,
          settings_,
          locale_,
          [this] { return counting_.motorRuns(); },
          [this](bool run) { busyCursor_.start(run); },
          [this] { return delnik_; },
          [this] { counting_.startAfterCountSheet(scheduler_.now().date()); },
      }),
      sestavfrm_(countingTable_, scheduler_, dialogs_, scheduler_.now().date(), locale_),
      zdroje_(sourcesTable_, scheduler_, dialogs_, locale_),
      databaze_(workersTable_, scheduler_, dialogs_, locale_),
      opravenka_(records::OpravenkaServices{countingTable_, copyTable_, progress_, scheduler_, dialogs_, locale_,
                                            [this] { vypis_->switchFilterOff(); }}) {
  counting::connectBaselineRule(commands_, counting_.counting());
  counting_.setScreenGeometry({platform.screen.height(), layout_.countingPanel.left(), layout_.countingPanel.top(),
                               layout_.countingPanel.width()});
  counting_.setContinuations({
      [this](bool correct) { saver_.saveCounting(correct); },
      [this] { confirmation_.showModal(); },
      [this] { wizard_.showModal(); },
      [this] {
        if (focusSourcePicker_) focusSourcePicker_();
      },
  });
  confirmation_.setSourceRows([this] { return sources(); });
  login_.onAccepted([this](const LoginResult& result) { loggedIn(result); });
  login_.onExit([this] { exitWithoutBackup(); });

  const std::string directory = programDirectory_.toStdString();
  records::removeIndexFiles(files_.fileSystem(), directory);
  records::configureWorkersTable(workersTable_, directory);
  records::configureSourcesTable(sourcesTable_, directory);
  records::configureCountingTable(countingTable_, directory);
  records::configureCopyTable(copyTable_, directory);
  openJournal();
  openTables();
  filtr_ = std::make_unique<records::Filtr>(workersTable_, sourcesTable_, scheduler_.now(), scheduler_);
  vypis_ = std::make_unique<records::Vypis>(records::VypisServices{countingTable_, *filtr_, copier_, progress_,
                                                                   scheduler_, dialogs_, locale_,
                                                                   [this] { return counting_.motorRuns(); }});
  showStoredSettings();
  followCentralSettings();
}

void Console::showStoredSettings() {
  const QString backupDirectory = settings::defaultBackupDirectory(programDirectory_);
  settings_.setText(Setting::adresar, backupDirectory);
  settings_.setBackupPickerStart(backupDirectory);
  settingsKeeper_.restore();
  counting_.clearCountingState();
  counting_.applyChannelSettings();
  counting_.setCollectionDate(scheduler_.now().date());
}

Console::~Console() = default;

void Console::openTables() {
  storage::FileSystem& disk = files_.fileSystem();
  for (storage::TTableDataset* table : {&workersTable_, &sourcesTable_, &countingTable_}) {
    try {
      const std::string path = disk.resolveCase(table->tableFilePath());
      if (disk.exists(path)) disk.setReadOnly(path, false);
      table->Open();
      if (const auto& missing = table->MissingRecordsOnOpen()) {
        dialogs_.warn(QStringLiteral("Tabulka %1 byla poškozena: záhlaví uvádí %2 záznamů, v souboru je celých %3.\r"
                                     "Tabulka je otevřena s nalezenými záznamy.")
                          .arg(QString::fromStdString(table->TableName()))
                          .arg(missing->claimed)
                          .arg(missing->found));
      }
    } catch (const std::exception& failure) {
      throw StartupError(QStringLiteral("Tabulku %1 nelze otevřít:\r%2")
                             .arg(QString::fromStdString(table->TableName()), QString::fromUtf8(failure.what())));
    }
  }
}

void Console::openJournal() {
  const std::vector<journal::JournaledTable> journaled = {
      {journal::Table::countings, countingTable_.tableFilePath(), ""},
      {journal::Table::sources, sourcesTable_.tableFilePath(), ""},
      {journal::Table::workers, workersTable_.tableFilePath(), records::workers_table::kHeslo},
  };
  try {
    journal_ = journal::openAtStart(
        files_, programDirectory_.toStdString(), [this] { return scheduler_.now().toMSecsSinceEpoch(); }, journaled);
  } catch (const std::exception& failure) {
    throw StartupError(QString::fromUtf8(failure.what()));
  }
  const std::vector<storage::TTableDataset*> datasets = {&countingTable_, &sourcesTable_, &workersTable_};
  for (std::size_t i = 0; i < journaled.size(); ++i) {
    tableJournals_.push_back(
        std::make_unique<journal::TableJournal>(*journal_, journaled[i].table, journaled[i].omittedField));
    datasets[i]->setWriteObserver(tableJournals_.back().get());
  }
  // A server once set keeps its entries through a purge even while sending is switched off: they
  // go when it is switched on again.
  opravenka_.setJournal(journal_.get(), [this] { return !settings_.text(Setting::server).trimmed().isEmpty(); });
  journal_->setOnDone([this] {
    if (sender_) sender_->notify();
  });
}

void Console::closeTables() {
  storage::FileSystem& disk = files_.fileSystem();
  for (storage::TTableDataset* table : {&workersTable_, &sourcesTable_, &countingTable_}) {
    const std::string path = disk.resolveCase(table->tableFilePath());
    try {
      table->Close();
      if (disk.exists(path)) disk.setReadOnly(path, true);
    } catch (const std::exception& failure) {
      dialogs_.error(QStringLiteral("Tabulku %1 se nepodařilo uzavřít:\r%2")
                         .arg(QString::fromStdString(table->TableName()), QString::fromUtf8(failure.what())));
    }
  }
}

void Console::FormShow() {
  mainWindowVisible_ = true;
  if (firstShowPending_) firstShow();
  if (focusSourcePicker_) focusSourcePicker_();
  changed();
}

void Console::firstShow() {
  settingsKeeper_.restore();
  linkState_.firstRunMarker = windowValues_.firstRunMarker;
  if (linkState_.isFirstRun()) {
    supervisor_.FirstRunPortSetup();
    windowValues_.firstRunMarker = linkState_.firstRunMarker;
    settings::saveMainWindowValues(windowValues_, store_);
  }
  counting_.clearCountingState();
  // Shown while the start-up queries run, and shown again with what the machine reported.
  counting_.applyChannelSettings();
  firstShowPending_ = false;
  supervisor_.OpenLink();
  counting_.applyChannelSettings();
  counting_.takeBaselines();
  counting_.setCollectionDate(scheduler_.now().date());
  log_.open(scheduler_.now());
  showLogin();
}

void Console::followCentralSettings() {
  const central::CentralConfig config = settings::centralConfigOf(settings_);
  if (sender_ && config == centralConfig_) return;
  centralCorner_.follow({});
  sender_.reset();
  centralConfig_ = config;
  if (!config.enabled) return;
  sender_ = central::makeJournalSender(config, programDirectory_.toStdString());
  sender_->start();
  centralCorner_.follow([this] { return sender_->status(); });
}

QList<QStringList> Console::sources() {
  QList<QStringList> rows;
  if (!sourcesTable_.Active()) return rows;
  const storage::TBookmark current = sourcesTable_.GetBookmark();
  for (sourcesTable_.First(); !sourcesTable_.Eof(); sourcesTable_.Next()) {
    QStringList row;
    for (const char* field :
         {records::sources_table::kTyp, records::sources_table::kUmistneni, records::sources_table::kZnacka}) {
      row << QString::fromStdString(sourcesTable_.FieldByName(field).AsString());
    }
    rows << row;
  }
  if (sourcesTable_.BookmarkValid(current)) sourcesTable_.GotoBookmark(current);
  return rows;
}

void Console::setReportPreview(reports::ReportPreview* preview) {
  countSheet_.setPreview(preview);
  sestavfrm_.setPreview(preview);
  zdroje_.setPreview(preview);
  databaze_.setPreview(preview);
  vypis_->setPreview(preview);
}

}  // namespace zoren::shell
