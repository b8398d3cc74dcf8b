// The settings window `zorennastaveni` (`Tzorennastaveni`, "Nastavení zorenu") on screen: a modal
// dialog, always on top and centred, in the console's own dialog frame without caption buttons
// (platform/qt/dialog_frame.h). At the top the six channel columns
// U … Z with their rows "Hodnota:", "Zásobník:" and "Detekovat:" and a picture in the corner; below
// them the machine settings (spin boxes held to their ranges) and the console's options; on a
// second page "Centrála" the site's central database (on/off, server, password, the console's
// name, "Vyzkoušet spojení"); at the bottom the version line `verze`, "NASTAV" and "Zavři". The progress panel `Panel1`
// stands over the middle while a transfer runs. Every control carries the name of its setting; it renders
// settings::ZorenNastaveni and forwards every edit and click to it.
#pragma once

#include "platform/observable.h"
#include "settings/setting.h"

#include <QDialog>

#include <map>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zoren::settings {

class ZorenNastaveni;

class Tzorennastaveni final : public QDialog {
  Q_OBJECT

 public:
  // Renders `logic` from now on; it must outlive the window.
  explicit Tzorennastaveni(ZorenNastaveni& logic, QWidget* parent = nullptr);

 public slots:
  // Escape is a close request like any other.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* channelColumns();
  QWidget* machineSettings();
  QWidget* consoleOptions();
  QWidget* centralPage();
  QFrame* progressPanel();
  QLineEdit* edit(Setting setting, QWidget* parent);
  QCheckBox* checkBox(Setting setting, const QString& caption, QWidget* parent);
  QSpinBox* spinEdit(Setting setting, bool typing, QWidget* parent);
  void pickDirectory();
  void placeProgressPanel();
  void render();

  ZorenNastaveni& logic_;
  std::map<Setting, QLineEdit*> edits_;
  std::map<Setting, QCheckBox*> checkBoxes_;
  std::map<Setting, QSpinBox*> spinEdits_;
  QLabel* label16_ = nullptr;
  QLabel* vysledek_ = nullptr;
  QLabel* verze_ = nullptr;
  QPushButton* klavesy_ = nullptr;
  QPushButton* nastavzoren_ = nullptr;
  QFrame* panel1_ = nullptr;
  QLabel* cosedeje_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  platform::Subscription subscription_;
};

}  // namespace zoren::settings
