// Keeping the settings record between runs, and the main window's own two stored values.
//
// The record lives under HKEY_CURRENT_USER, key "zoren", subkey "Tzorennastaveni", one string
// value per stored property named setting + "_" + property ("logfile_Checked", "ucpani_Value",
// "mena_Text", "klavesy_Down", "adresar_InitialDir" …), plus "FormVersion" = "0". Flags are
// "True" or "False", numbers decimal, texts as typed without leading and trailing blanks and
// control characters. The switch-off delay `vypnuti` is never stored: each run starts with its
// default until the machine reports its own.
#pragma once

#include <QString>

namespace zoren::platform {
class SettingsStore;
}

namespace zoren::settings {

class SettingsRecord;

inline const QString kSettingsKey = QStringLiteral("HKEY_CURRENT_USER\\zoren\\Tzorennastaveni");

// Sets every setting whose value is stored. A missing value leaves its setting as it is; a flag
// that is neither "True" nor "False" too; a stored number that is not a number restores as the
// setting's minimum. No bad value stops the others.
void restoreSettings(SettingsRecord& record, const platform::SettingsStore& store);

// Writes every stored value and "FormVersion"; false when the store could not be written.
bool saveSettings(const SettingsRecord& record, platform::SettingsStore& store);

// The record and its store over one run, the one way every restore and save of the record takes
// (the start, the settings window, the end): restoring starts a stretch in which nothing is saved;
// saving ends it. At the program's end the record is saved when it was not saved since the last
// restore, so that what the operator set, what the machine reported and the reset question's
// switch outlive the run even when the settings window was never closed.
class SettingsKeeper {
 public:
  // Both must outlive the keeper.
  SettingsKeeper(SettingsRecord& record, platform::SettingsStore& store) : record_(record), store_(store) {}

  void restore();
  // False when the store could not be written.
  bool save();
  // The program ends: saves unless saved since the last restore. False when a save failed.
  bool saveAtEnd();
  [[nodiscard]] bool savedSinceRestore() const { return savedSinceRestore_; }
  [[nodiscard]] const platform::SettingsStore& store() const { return store_; }

 private:
  SettingsRecord& record_;
  platform::SettingsStore& store_;
  bool savedSinceRestore_ = false;
};

// The backup directory where the system is not Windows: the folder "zaloha" in the program
// directory (`programDirectory` ends in a separator). On Windows the record's own "c:\".
QString defaultBackupDirectory(const QString& programDirectory);

// Text as it is stored: without leading and trailing blanks and control characters.
QString storedText(const QString& text);

// The main window's two values of its own, kept apart from the record under
// HKEY_CURRENT_USER\zoren\TForm1: the first-run marker (caption of the hidden label `start`) and
// the check mark of the reset menu's "Dotazovat se" (`Provdtdotaz1`).
struct MainWindowValues {
  QString firstRunMarker = QStringLiteral("0");  // "0" until the first run has set the port up
  bool askBeforeResets = true;
};

inline const QString kMainWindowKey = QStringLiteral("HKEY_CURRENT_USER\\zoren\\TForm1");

MainWindowValues restoreMainWindowValues(const platform::SettingsStore& store);
bool saveMainWindowValues(const MainWindowValues& values, platform::SettingsStore& store);

}  // namespace zoren::settings
