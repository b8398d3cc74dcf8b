// The settings window's logic: the password status, the closing steps in their order, the
// capacity minimum, the record restored at every opening, and the immediate backup.
#include "settings/settings_persistence.h"
#include "tests/admin/settings/nastaveni_rig.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace zoren::settings::testing {
namespace {

using platform::DialogAnswer;

// One password case: the two edit texts, and the status Label16 must show once both are typed.
struct PasswordCase {
  const char* edit1;
  const char* edit2;
  const char* status;
};

class PasswordStatus : public ::testing::TestWithParam<PasswordCase> {};

// Label16 reads Ověření hesla: until an edit changes, then reflects the current pair after every
// change.
TEST_P(PasswordStatus, Label16FollowsEveryChangeOfEitherEdit) {
  const PasswordCase& param = GetParam();
  NastaveniRig rig;
  EXPECT_EQ(rig.nastaveni.Label16(), QStringLiteral("Ověření hesla:"));
  rig.nastaveni.editChanged(Setting::Edit1, QString::fromUtf8(param.edit1));
  rig.nastaveni.editChanged(Setting::Edit2, QString::fromUtf8(param.edit2));
  EXPECT_EQ(rig.nastaveni.Label16(), QString::fromUtf8(param.status));
}

// Shortness wins over a mismatch: abc/abd reports short, not unverified, and an empty first edit
// reports short even beside the five-character varek. Five characters, as in tajne, already count
// as long enough.
INSTANTIATE_TEST_SUITE_P(ZorenNastaveni, PasswordStatus,
                         ::testing::Values(PasswordCase{"abc", "abc", "Heslo je krátké"},
                                           PasswordCase{"tajne1", "tajne1", "Heslo ověřeno"},
                                           PasswordCase{"tajne", "tajne", "Heslo ověřeno"},
                                           PasswordCase{"tajne1", "tajne2", "Heslo neověřeno"},
                                           PasswordCase{"abc", "abd", "Heslo je krátké"},
                                           PasswordCase{"", "varek", "Heslo je krátké"}));

// The first edit already holds varek from the rig's login, so the confirmation alone decides:
// varek2 differs, varek matches.
TEST(ZorenNastaveni, TheStatusFollowsAChangeOfTheConfirmationAlone) {
  NastaveniRig rig;
  rig.nastaveni.editChanged(Setting::Edit2, QStringLiteral("varek2"));
  EXPECT_EQ(rig.nastaveni.Label16(), QStringLiteral("Heslo neověřeno"));
  rig.nastaveni.editChanged(Setting::Edit2, QStringLiteral("varek"));
  EXPECT_EQ(rig.nastaveni.Label16(), QStringLiteral("Heslo ověřeno"));
}

// A closing scenario: what was done before the close, the queued dialog answer if any, and what
// the close must produce.
struct CloseCase {
  const char* name;
  bool passwordsDiffer;
  bool changesUnsent;
  std::optional<DialogAnswer> answer;
  QStringList texts;
  bool closes;
  bool readsBack;
  const char* capacityAfterwards;  // `vz`, changed to 900 when changes are unsent
};

// The window's messages break lines with \r.
const QString kPasswordMessage = QStringLiteral("Administrátorské heslo\r je špatně ověřeno.");
const QString kQuestion = QStringLiteral("Provedenné změny nejsou uloženy.\rNECHCETE je uložit?");

class ClosingSteps : public ::testing::TestWithParam<CloseCase> {};

// The close saves the record first, then checks the passwords, then asks about unsent changes;
// only a close that goes through applies the channel settings to the main window.
TEST_P(ClosingSteps, SaveFirstThenPasswordsThenTheQuestionThenTheChannelSettingsWhenItCloses) {
  const CloseCase& param = GetParam();
  NastaveniRig rig;
  // Counts how often focus moves to Edit1; a password failure causes this once.
  int focusOnEdit1 = 0;
  rig.nastaveni.onFocusEdit1([&] { ++focusOnEdit1; });
  bool closed = false;
  std::vector<std::string> sentDuringClose;
  std::optional<QString> storedEdit2;
  QString capacity;
  QString currency;
  rig.openWindow([&] {
    ZorenNastaveni& window = rig.nastaveni;
    window.editChanged(Setting::mena, QStringLiteral("CZK"));
    if (param.passwordsDiffer) window.editChanged(Setting::Edit2, QStringLiteral("jine heslo"));
    if (param.changesUnsent) window.editChanged(Setting::vz, QStringLiteral("900"));
    // Queued only when the question is expected; the password message takes no answer.
    if (param.answer) rig.dialogs.queueAnswer(*param.answer);
    rig.commandsSinceLastLook();
    closed = window.FormCloseQuery();
    // Captured right after the first close, so the nine read-back queries are counted only when
    // changes were given up.
    sentDuringClose = rig.commandsSinceLastLook();
    storedEdit2 = rig.store.value(kSettingsKey, "Edit2_Text");
    capacity = window.record().text(Setting::vz);
    currency = rig.counting.kacky();
    // The second close, with the passwords matching, must go through, because the final currency
    // check depends on it.
    if (!closed) {
      // Put right what kept it open, and close.
      window.editChanged(Setting::Edit2, window.record().text(Setting::Edit1));
      window.FormActivate();
      window.FormCloseQuery();
    }
  });

  EXPECT_EQ(closed, param.closes);
  EXPECT_EQ(rig.dialogs.texts().mid(0, param.texts.size()), param.texts);
  for (const platform::ShownDialog& shown : rig.dialogs.shown())
    EXPECT_EQ(shown.icon, platform::DialogIcon::Information);
  EXPECT_EQ(focusOnEdit1, param.passwordsDiffer ? 1 : 0);
  // Giving up unsent changes reads the machine back with nine queries, even when differing
  // passwords keep the window open.
  EXPECT_EQ(sentDuringClose.size(), param.readsBack ? 9u : 0u);
  // Saved before the checks: the texts as they were when the close was asked for.
  EXPECT_EQ(storedEdit2, param.passwordsDiffer ? QStringLiteral("jine heslo") : QStringLiteral("varek"));
  // A kept change stays in its edit for "NASTAV"; given up, the machine's value is back.
  EXPECT_EQ(capacity, QString::fromLatin1(param.capacityAfterwards));
  // applyChannelSettings ran with the close that went through: the main window took the currency.
  EXPECT_EQ(currency, param.closes ? QStringLiteral("CZK") : QStringLiteral("Kč"));
  // Every case ends closed, so in all of them the currency has reached the main window.
  EXPECT_EQ(rig.counting.kacky(), QStringLiteral("CZK"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ZorenNastaveni, ClosingSteps,
    ::testing::Values(CloseCase{"NothingToAsk", false, false, std::nullopt, {}, true, false, "1000"},
                      CloseCase{"PasswordsDiffer", true, false, std::nullopt, {kPasswordMessage}, false, false, "1000"},
                      CloseCase{"ChangesGivenUp", false, true, DialogAnswer::Yes, {kQuestion}, true, true, "1000"},
                      CloseCase{"ChangesKept", false, true, DialogAnswer::No, {kQuestion}, false, false, "900"},
                      CloseCase{"PasswordsDifferAndChangesGivenUp", true, true, DialogAnswer::Yes,
                                {kPasswordMessage, kQuestion}, false, true, "1000"},
                      CloseCase{"PasswordsDifferAndChangesKept", true, true, DialogAnswer::No,
                                {kPasswordMessage, kQuestion}, false, false, "900"}),
    [](const auto& param) { return std::string(param.param.name); });
// clang-format on

TEST(ZorenNastaveni, ACoinValueGivenUpAtTheCloseComesBackFromTheStoreAtTheNextOpening) {
  // Giving up a coin value reads the machine's 1 back into the record, but the store keeps the 2
  // saved before the question. The next opening restores that 2 without marking it, so the
  // counting window stays at 1.
  NastaveniRig rig;
  rig.dialogs.queueAnswer(DialogAnswer::Yes);
  rig.openWindow([&] {
    rig.nastaveni.editChanged(Setting::uh, QStringLiteral("2"));
    EXPECT_TRUE(rig.nastaveni.FormCloseQuery());
  });
  EXPECT_EQ(rig.dialogs.texts(), QStringList{kQuestion});
  EXPECT_EQ(rig.settings.text(Setting::uh), QStringLiteral("1"));  // the machine's value, read back
  EXPECT_EQ(rig.counting.counting()[Channel::U].coinValue, 1);
  EXPECT_EQ(rig.store.value(kSettingsKey, "uh_Text"), QStringLiteral("2"));

  rig.openWindow([&] {
    EXPECT_EQ(rig.settings.text(Setting::uh), QStringLiteral("2"));
    // Restored values count as no change, so NASTAV starts disabled even though the record differs
    // from the machine.
    EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
    rig.nastaveni.FormCloseQuery();
  });
  EXPECT_EQ(rig.counting.counting()[Channel::U].coinValue, 1);
}

// The window's save at its close is the run's save of the record: the end of the program does not
// save it again, so what was stored meanwhile stays.
TEST(ZorenNastaveni, TheEndOfTheRunDoesNotSaveAgainWhatTheWindowSavedSinceItsRestore) {
  NastaveniRig rig;
  rig.openWindow([&] {
    rig.nastaveni.spinEditChanged(Setting::dobareverse, 20);
    rig.dialogs.queueAnswer(DialogAnswer::Yes);  // the change is not sent
    EXPECT_TRUE(rig.nastaveni.FormCloseQuery());
  });
  EXPECT_EQ(rig.store.value(kSettingsKey, "dobareverse_Value"), QStringLiteral("20"));
  rig.store.setValue(kSettingsKey, "dobareverse_Value", "30");
  // The record now holds 40 and the store holds 30; a save at the end of the run would overwrite
  // the 30.
  rig.settings.setNumber(Setting::dobareverse, 40);

  rig.dialogs.queueAnswer(DialogAnswer::Yes);  // "Chcete opravdu ukončit aplikaci?"
  // The main window's close asks whether to quit and goes through on Yes.
  ASSERT_TRUE(rig.started.FormCloseQuery());
  EXPECT_EQ(rig.store.value(kSettingsKey, "dobareverse_Value"), QStringLiteral("30"));
}

// Only capacities under 50 are raised, an empty one included; wz and zz, at 1000 and 500, are left
// alone.
TEST(ZorenNastaveni, LeavingACapacityEditBringsEveryCapacityBelowFiftyToFifty) {
  NastaveniRig rig;
  rig.nastaveni.editChanged(Setting::uz, QStringLiteral("30"));
  // A single exit raises every capacity edit, not only the one that was left.
  rig.nastaveni.zasobnikExit();
  EXPECT_EQ(rig.settings.text(Setting::uz), QStringLiteral("50"));

  rig.nastaveni.editChanged(Setting::uz, QStringLiteral("30"));
  rig.nastaveni.editChanged(Setting::vz, QStringLiteral("20"));
  rig.nastaveni.editChanged(Setting::yz, QString());
  rig.nastaveni.zasobnikExit();
  for (const Setting capacity : {Setting::uz, Setting::vz, Setting::yz}) {
    EXPECT_EQ(rig.settings.text(capacity), QStringLiteral("50")) << nameOf(capacity).toStdString();
  }
  EXPECT_EQ(rig.settings.text(Setting::wz), QStringLiteral("1000"));
  EXPECT_EQ(rig.settings.text(Setting::zz), QStringLiteral("500"));
}

// At opening the store's values replace the record's, and that state is the baseline for changes,
// so NASTAV starts disabled.
TEST(ZorenNastaveni, OpeningRestoresTheStoredRecordAndStartsWithNoChanges) {
  NastaveniRig rig;
  rig.store.setValue(kSettingsKey, "firma_Text", "Automaty s.r.o.");
  rig.store.setValue(kSettingsKey, "ucpani_Value", "70");
  int notified = 0;
  // The subscription counts notifications for as long as `watching` lives.
  const platform::Subscription watching = rig.nastaveni.subscribe([&] { ++notified; });
  rig.openWindow([&] {
    EXPECT_EQ(rig.settings.text(Setting::firma), QStringLiteral("Automaty s.r.o."));
    EXPECT_EQ(rig.settings.number(Setting::ucpani), 70);
    EXPECT_FALSE(rig.nastaveni.nastavzorenEnabled());
    EXPECT_EQ(rig.nastaveni.verze(), QStringLiteral("=V=1.0"));  // the machine's version line

    // The reverse button option: the main window hears of it at once.
    const int before = notified;
    rig.nastaveni.checkBoxClicked(Setting::tlacitkorevers, true);
    EXPECT_TRUE(rig.settings.flag(Setting::tlacitkorevers));
    EXPECT_GT(notified, before);
    rig.nastaveni.FormCloseQuery();
  });
  // The flag reaches the store at the close, written as True.
  EXPECT_EQ(rig.store.value(kSettingsKey, "tlacitkorevers_Checked"), QStringLiteral("True"));
}

// Backup refuses an empty directory and a nonexistent one with the same message. Once an existing
// directory is chosen, it becomes the picker's start, and the backup writes a file named for the
// clock's weekday, a Monday here, with no further dialog.
TEST(ZorenNastaveni, ZalohujChecksTheDirectoryThenWritesTheWeekdayFile) {
  NastaveniRig rig;
  // One row is added so the backup has a record to write.
  rig.countingTable.Append();
  rig.countingTable.FieldByName("ZDROJ").setAsString("Automat 1");
  rig.countingTable.Post();

  for (const QString& missing : {QString(), rig.dir.filePath(QStringLiteral("chybi"))}) {
    rig.nastaveni.editChanged(Setting::adresar, missing);
    rig.nastaveni.Button7Click();
  }
  EXPECT_EQ(
      rig.dialogs.texts(),
      QStringList(
          2, QStringLiteral("Nelze provést automatickou zálohu.\rProsím, zkontrolujte nastavení cílového adresáře.")));

  ASSERT_TRUE(QDir(rig.dir.path()).mkdir(QStringLiteral("zaloha")));
  rig.nastaveni.adresarChosen(rig.dir.filePath(QStringLiteral("zaloha")));
  EXPECT_EQ(rig.settings.backupPickerStart(), rig.dir.filePath(QStringLiteral("zaloha")));
  rig.nastaveni.Button7Click();
  EXPECT_EQ(rig.dialogs.shown().size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(rig.dir.filePath(QStringLiteral("zaloha/PONDěLí.DBF"))));
}

}  // namespace
}  // namespace zoren::settings::testing
