#include "admin/settings/zoren_nastaveni.h"

#include "admin/settings/central_settings.h"
#include "central/connection_check.h"
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "link/link_supervisor.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"
#include "platform/settings_store.h"
#include "records/table_copy.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"

#include <QDir>

namespace zoren::settings {
namespace {

constexpr qsizetype kShortPassword = 5;
// How often the modal loop looks whether the window has closed.
constexpr int kModalPollMs = 10;

}  // namespace

QString passwordStatus(const QString& edit1, const QString& edit2) {
  if (edit1.size() < kShortPassword) return QStringLiteral("Heslo je krátké");
  return edit1 == edit2 ? QStringLiteral("Heslo ověřeno") : QStringLiteral("Heslo neověřeno");
}

ZorenNastaveni::ZorenNastaveni(const NastaveniParts& parts, const NastaveniServices& services)
    : settings_(parts.settings),
      commands_(parts.commands),
      link_(parts.link),
      counting_(parts.counting),
      scheduler_(parts.scheduler),
      dialogs_(parts.dialogs),
      keeper_(services.keeper),
      linkState_(services.linkState),
      copier_(services.copier),
      locale_(services.locale),
      transfer_(parts) {
  subscriptions_ = {
      settings_.onChanged([this](Setting setting) { settingChanged(setting); }),
      transfer_.subscribe([this] { changed(); }),
      // The version line comes with the replies to the queries.
      link_.cteni().subscribe([this] {
        if (visible_) changed();
      }),
  };
}

ZorenNastaveni::~ZorenNastaveni() = default;

void ZorenNastaveni::settingChanged(Setting setting) {
  if (setting == Setting::Edit1 || setting == Setting::Edit2) {
    label16_ = passwordStatus(settings_.text(Setting::Edit1), settings_.text(Setting::Edit2));
  }
  if (setting == Setting::centrala || setting == Setting::server || setting == Setting::serverheslo ||
      setting == Setting::konzole) {
    vysledek_.clear();
  }
  transfer_.settingChanged(setting);
  changed();
}

void ZorenNastaveni::showModal() {
  keeper_.restore();
  visible_ = true;
  FormActivate();
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void ZorenNastaveni::editChanged(Setting setting, const QString& text) { settings_.setText(setting, text); }

void ZorenNastaveni::checkBoxClicked(Setting setting, bool checked) { settings_.setFlag(setting, checked); }

void ZorenNastaveni::spinEditChanged(Setting setting, int value) {
  settings_.setNumber(setting, value);
  // A value held to its range shows the range's end.
  changed();
}

void ZorenNastaveni::zasobnikExit() {
  for (const Channel channel : kChannels) {
    bool ok = false;
    const int capacity = settings_.text(capacityOf(channel)).trimmed().toInt(&ok);
    if (!ok || capacity < kMinimumCapacity) settings_.setText(capacityOf(channel), QString::number(kMinimumCapacity));
  }
}

void ZorenNastaveni::adresarChosen(const QString& directory) {
  settings_.setText(Setting::adresar, directory);
  settings_.setBackupPickerStart(directory);
  changed();
}

void ZorenNastaveni::klavesyClick(bool down) {
  settings_.setFlag(Setting::klavesy, down);
  commands_.SendCommand(down ? link::commands::machineKeyboardOff() : link::commands::machineKeyboardOn());
  changed();
}

void ZorenNastaveni::Button1Click() { commands_.SendCommand(link::commands::reverseOnce()); }

void ZorenNastaveni::Button7Click() {
  const QString directory = settings_.text(Setting::adresar);
  if (directory.trimmed().isEmpty() || !QDir(directory).exists()) {
    dialogs_.inform(kCannotBackUp);
    return;
  }
  copier_.copyTo(records::weekdayBackupPath(directory, scheduler_.now().date(), locale_));
}

bool ZorenNastaveni::FormCloseQuery() {
  if (!keeper_.save()) dialogs_.error(platform::notWrittenMessage(kCannotSave, keeper_.store()));
  bool keepOpen = false;
  if (settings_.text(Setting::Edit1) != settings_.text(Setting::Edit2)) {
    dialogs_.inform(kPasswordNotVerified);
    if (focusEdit1_) focusEdit1_();
    keepOpen = true;
  }
  if (transfer_.nastavzorenEnabled()) {
    if (dialogs_.ask(platform::DialogIcon::Information, kChangesNotSent)) {
      link_.CheckLink();
    } else {
      keepOpen = true;
    }
  }
  if (keepOpen) {
    changed();
    return false;
  }
  if (transfer_.running()) {
    transfer_.afterTransfer([this] { counting_.applyChannelSettings(); });
  } else {
    counting_.applyChannelSettings();
  }
  visible_ = false;
  changed();
  return true;
}

void ZorenNastaveni::vyzkousetClick() {
  central::CentralConfig config = centralConfigOf(settings_);
  // The trial is asked for whether sending is on or not yet.
  config.enabled = true;
  const central::ConnectionCheck check = central::testConnection(config);
  vysledek_ = QString::fromStdString(check.message);
  vysledekOk_ = check.ok;
  changed();
}

QString ZorenNastaveni::defaultConsoleName() const { return settings::defaultConsoleName(); }

QString ZorenNastaveni::verze() const {
  return linkState_.versionLine.isEmpty() ? QStringLiteral("verze") : linkState_.versionLine;
}

QString ZorenNastaveni::klavesyCaption() const { return settings_.klavesyCaption(); }

bool ZorenNastaveni::klavesyDown() const { return settings_.flag(Setting::klavesy); }

}  // namespace zoren::settings
