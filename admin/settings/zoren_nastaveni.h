// The settings window `zorennastaveni` (`Tzorennastaveni`, caption "Nastavení zorenu") as logic:
// where the administrator edits the settings record. It lives for the whole run; closing only
// hides it.
//
// Every control is bound to its setting of the record, under the setting's name: a change in the
// control is a change of the setting at once, and a change of the setting, whoever makes it (a
// reply of the machine, applyChannelSettings), shows in the control. The window keeps no copy of
// the values; it adds the password status `Label16`, the capacity minimum, the immediate backup
// "Zálohuj", the machine keyboard switch `klavesy`, the reverse run "Spustit", the settings
// transfer behind "NASTAV" (settings_transfer.h) and the closing steps:
//
//   1. the record is saved to the store through the run's SettingsKeeper (also when a later step
//      keeps the window open), so the end of the run does not save it again;
//   2. passwords that differ: "Administrátorské heslo\r je špatně ověřeno.", the focus on `Edit1`,
//      the window stays open;
//   3. "NASTAV" enabled (changes not sent): "Provedenné změny nejsou uloženy.\rNECHCETE je
//      uložit?"; Yes gives the changes up and reads the machine's settings back (CheckLink), No
//      keeps the window open;
//   4. unless step 2 or 3 kept it open: applyChannelSettings (the main window shows the channel
//      records and the coin value and capacity settings take them back), and the window hides.
//
// applyChannelSettings waits for the close that goes through: run while the window stays open it
// would put the channel records back into the edits, and the changes kept for "NASTAV" would be
// lost. A transfer still running when the window closes goes on to its end; applyChannelSettings
// then waits for that end too, so that the edits the transfer is about to send are not
// overwritten first.
#pragma once

#include "admin/settings/settings_transfer.h"
#include "platform/observable.h"

#include <QLocale>
#include <QString>

#include <array>
#include <functional>

namespace zoren::link {
struct LinkState;
}
namespace zoren::records {
class TableCopier;
}

namespace zoren::settings {

class SettingsKeeper;

// `Label16` after a change of `Edit1` or `Edit2`: "Heslo neověřeno" when they differ, else
// "Heslo ověřeno"; "Heslo je krátké" whenever `edit1` has fewer than 5 characters (short passwords
// are only reported).
[[nodiscard]] QString passwordStatus(const QString& edit1, const QString& edit2);

// What the window needs beside the transfer's parts; every reference must outlive it.
struct NastaveniServices {
  SettingsKeeper& keeper;              // the record's one way to and from its store
  const link::LinkState& linkState;    // the machine's version line
  records::TableCopier& copier;        // the backup behind "Zálohuj"
  QLocale locale = QLocale::system();  // the weekday names of the backup files
};

class ZorenNastaveni final : public platform::Observable {
 public:
  inline static const QString kCaption = QStringLiteral("Nastavení zorenu");
  inline static const QString kLabel16 = QStringLiteral("Ověření hesla:");
  inline static const QString kPasswordNotVerified = QStringLiteral("Administrátorské heslo\r je špatně ověřeno.");
  inline static const QString kChangesNotSent = QStringLiteral("Provedenné změny nejsou uloženy.\rNECHCETE je uložit?");
  inline static const QString kCannotBackUp =
      QStringLiteral("Nelze provést automatickou zálohu.\rProsím, zkontrolujte nastavení cílového adresáře.");
  inline static const QString kCannotSave = QStringLiteral("Nastavení se nepodařilo uložit.");
  inline static const QString kWaitPlease = QStringLiteral("Čekejte prosím na provedení.");
  inline static const int kMinimumCapacity = 50;
  inline static const QString kTestConnection = QStringLiteral("Vyzkoušet spojení");

  // Takes over the record's change announcements.
  ZorenNastaveni(const NastaveniParts& parts, const NastaveniServices& services);
  ~ZorenNastaveni();
  ZorenNastaveni(const ZorenNastaveni&) = delete;
  ZorenNastaveni& operator=(const ZorenNastaveni&) = delete;

  // The administrator's menu command: the record restored from the store through the keeper, the
  // window shown modally and active (marks cleared, "NASTAV" disabled); returns once it has closed.
  void showModal();
  // The window has become active by being opened. Only the opening counts: coming back from a
  // message box, the query window or another program keeps the marks, so changes not yet sent
  // are still asked about at the close.
  void FormActivate() { transfer_.FormActivate(); }

  // The bound controls: edits (`uh` … `zz`, `adresar`, `firma`, `cislouctu`, `mena`, `Edit1`,
  // `Edit2`), check boxes (`UDU` … `ZDU`, `zalohovani`, `nulovani`, `logfile`, `hlidani`,
  // `tlacitkorevers`, which shows or hides the main window's reverse button at once) and spin
  // edits (`vypnuti`, `ucpani`, `dobareverse`, `limitreverse`, held to their ranges).
  void editChanged(Setting setting, const QString& text);
  void checkBoxClicked(Setting setting, bool checked);
  void spinEditChanged(Setting setting, int value);
  // A capacity edit (`uz` … `zz`) has been left: each of the six below 50, or holding no number,
  // becomes "50".
  void zasobnikExit();
  // The directory picker of `adresar` chose `directory`: the edit shows it and the picker starts
  // there next time.
  void adresarChosen(const QString& directory);

  // `klavesy`, now `down` or up: the machine keyboard off ("L=0") or on ("L=1"), at once.
  void klavesyClick(bool down);
  // "Spustit": one reverse run, at once.
  void Button1Click();
  // "Zálohuj": a missing backup directory is reported; otherwise the counting table is copied to
  // the directory's file of today's weekday.
  void Button7Click();
  // "NASTAV".
  void nastavzorenClick() { transfer_.nastavzorenClick(); }
  // "Vyzkoušet spojení" of the page "Centrála": connects to the server as the sender would (the
  // call waits for it, at most the connection's time-out) and shows in `vysledek` whether it
  // works and, if not, why.
  void vyzkousetClick();
  // "Zavři" and every other close request: the closing steps; true when the window hid.
  bool FormCloseQuery();

  // The keyboard focus is to go to `Edit1`.
  void onFocusEdit1(std::function<void()> listener) { focusEdit1_ = std::move(listener); }

  // What the window shows beside the record.
  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const SettingsRecord& record() const { return settings_; }
  [[nodiscard]] const QString& Label16() const { return label16_; }
  // The result of the last "Vyzkoušet spojení" (empty before the first and after a change of the
  // page's settings) and whether it found the server working.
  [[nodiscard]] const QString& vysledek() const { return vysledek_; }
  [[nodiscard]] bool vysledekOk() const { return vysledekOk_; }
  // What `konzole` stands for while it is empty.
  [[nodiscard]] QString defaultConsoleName() const;
  [[nodiscard]] QString verze() const;
  [[nodiscard]] QString klavesyCaption() const;
  [[nodiscard]] bool klavesyDown() const;
  [[nodiscard]] bool nastavzorenEnabled() const { return transfer_.nastavzorenEnabled(); }
  [[nodiscard]] SettingsTransfer& transfer() { return transfer_; }
  [[nodiscard]] const SettingsTransfer& transfer() const { return transfer_; }

 private:
  void settingChanged(Setting setting);

  SettingsRecord& settings_;
  link::CommandSender& commands_;
  link::LinkSupervisor& link_;
  counting::Form1& counting_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;
  SettingsKeeper& keeper_;
  const link::LinkState& linkState_;
  records::TableCopier& copier_;
  QLocale locale_;

  SettingsTransfer transfer_;
  bool visible_ = false;
  QString label16_ = kLabel16;
  QString vysledek_;
  bool vysledekOk_ = false;
  std::function<void()> focusEdit1_;
  std::array<platform::Subscription, 3> subscriptions_;
};

}  // namespace zoren::settings
