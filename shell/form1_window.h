// The main window `Form1` (`TForm1`) on screen: borderless and full screen, captioned "ZOREN", with
// the main menu `MainMenu1`, the counting panel `panel`, the six hopper panels `Panel1` … `Panel6`
// at the places the console's layout gives, the progress panel `Panel7` and, in the menu bar's
// corner, the link to the site's central database (`centrala`). It creates the
// console's other windows and keeps them for the whole run, forwards the menu, the hot keys F5, F8
// and Ctrl+Alt+B and the close request to shell::Console, and renders what the console shows.
#pragma once

#include "platform/observable.h"
#include "platform/qt/global_hot_keys.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QShortcut;

namespace zoren::platform {
class Scheduler;
}

namespace zoren::reports {
class QtReportPreview;
}

namespace zoren::shell {

class TNTCursor;
class Console;
class CountingPanel;
class HopperPanel;

class TForm1 final : public QMainWindow {
  Q_OBJECT
 public:
  // Renders `console` from now on and creates its windows; `scheduler` lets the port set-up
  // dialog wait. Both must outlive the window. With `globalHotKeys` the hot keys are grabbed
  // system-wide where the platform allows it (the program); tests leave it off.
  TForm1(Console& console, platform::Scheduler& scheduler, bool globalHotKeys, QWidget* parent = nullptr);
  ~TForm1() override;

  // The application-wide shortcut of `key`; it is disabled while the key is grabbed system-wide.
  [[nodiscard]] QShortcut& shortcut(platform::HotKey key) const { return *shortcuts_.at(key); }

 signals:
  // The console has ended the program (the closing dialogue was accepted).
  void programEnded();

 protected:
  // Every close request runs the closing dialogue; a refused one leaves the window open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void createMenu();
  void createChildWindows(platform::Scheduler& scheduler);
  void createHotKeys(bool globalHotKeys);
  QWidget* createProgressPanel(QWidget* parent);
  void hotKey(platform::HotKey key);
  void render();
  void renderProgress();
  void renderCentralCorner();

  Console& console_;
  CountingPanel* panel_ = nullptr;
  std::array<HopperPanel*, 6> hoppers_{};  // Panel1 … Panel6
  QWidget* progressPanel_ = nullptr;
  QLabel* progressCaption_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QAction* nastaveni_ = nullptr;
  QAction* komunikace_ = nullptr;
  QAction* databaze_ = nullptr;
  QAction* zdroje_ = nullptr;
  QAction* pracovnici_ = nullptr;
  QAction* zorenData_ = nullptr;
  QAction* statistiky_ = nullptr;
  QAction* vypis_ = nullptr;
  QAction* souty_ = nullptr;
  QAction* zoren3_ = nullptr;
  QAction* spojeni_ = nullptr;
  QAction* vetka_ = nullptr;
  QAction* konec_ = nullptr;
  QLabel* centrala_ = nullptr;  // the menu bar's corner: the link to the central database
  std::map<platform::HotKey, QShortcut*> shortcuts_;
  std::unique_ptr<platform::GlobalHotKeys> globalHotKeys_;
  TNTCursor* busyCursor_ = nullptr;
  std::unique_ptr<reports::QtReportPreview> reportPreview_;
  bool shownByConsole_ = false;
  bool ended_ = false;
  std::array<platform::Subscription, 6> subscriptions_;
};

}  // namespace zoren::shell
