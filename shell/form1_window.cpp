#include "shell/form1_window.h"

#include "admin/records/databaze_window.h"
#include "admin/records/filtr_window.h"
#include "admin/records/opravenka_window.h"
#include "admin/records/vypis_window.h"
#include "admin/records/zdroje_window.h"
#include "admin/settings/zoren_nastaveni_window.h"
#include "counting/blokovani_window.h"
#include "counting/oprav_window.h"
#include "counting/reset_menu_window.h"
#include "counting/stop_window.h"
#include "counting/stopka_window.h"
#include "link/cteni_window.h"
#include "link/komunikace_window.h"
#include "reports/report_preview_window.h"
#include "reports/sestavfrm_window.h"
#include "shell/console.h"
#include "shell/counting_panel_window.h"
#include "shell/hopper_panel_window.h"
#include "shell/nt_cursor_window.h"
#include "shell/vstup_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace zoren::shell {
namespace {

constexpr QSize kProgressPanelSize{520, 72};

}  // namespace

TForm1::TForm1(Console& console, platform::Scheduler& scheduler, bool globalHotKeys, QWidget* parent)
    : QMainWindow(parent), console_(console) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("ZOREN"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  createMenu();

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  setCentralWidget(client);
  const ScreenLayout& layout = console_.layout();
  panel_ = new CountingPanel(console_, client);
  panel_->setGeometry(layout.countingPanel);
  for (int number = 1; number <= 6; ++number) {
    auto* hopper = new HopperPanel(number, channelOfPanel(number), client);
    hopper->setGeometry(layout.hopperPanels.at(static_cast<std::size_t>(number - 1)));
    hoppers_.at(static_cast<std::size_t>(number - 1)) = hopper;
  }
  progressPanel_ = createProgressPanel(client);

  createChildWindows(scheduler);
  createHotKeys(globalHotKeys);
  busyCursor_ = new TNTCursor(console_.busyCursor(), this);

  console_.onFocusSourcePicker([this] { panel_->sourcePicker().setFocus(); });
  console_.onQuit([this] {
    ended_ = true;
    emit programEnded();
  });
  subscriptions_ = {
      console_.subscribe([this] { render(); }),
      console_.link().subscribe([this] { render(); }),
      console_.counting().subscribe([this] { render(); }),
      // The reverse button follows its setting at once.
      console_.zorennastaveni().subscribe([this] { render(); }),
      console_.progressPanel().subscribe([this] { renderProgress(); }),
      console_.centralCorner().subscribe([this] { renderCentralCorner(); }),
  };
  render();
  renderProgress();
  renderCentralCorner();
}

TForm1::~TForm1() {
  console_.setReportPreview(nullptr);
  console_.onFocusSourcePicker({});
  console_.onQuit({});
}

void TForm1::createMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  QMenu* zoren1 = bar->addMenu(QStringLiteral("Nastavení"));
  zoren1->setObjectName(QStringLiteral("Zoren1"));
  nastaveni_ = zoren1->menuAction();
  komunikace_ = zoren1->addAction(QStringLiteral("Komunikace"));
  komunikace_->setObjectName(QStringLiteral("Komunikace1"));
  QMenu* da1 = bar->addMenu(QStringLiteral("Databáze"));
  da1->setObjectName(QStringLiteral("Da1"));
  databaze_ = da1->menuAction();
  zdroje_ = da1->addAction(QStringLiteral("Zdroje"));
  zdroje_->setObjectName(QStringLiteral("Zdroje1"));
  pracovnici_ = da1->addAction(QStringLiteral("Pracovníci"));
  pracovnici_->setObjectName(QStringLiteral("Pracovnci1"));
  zorenData_ = da1->addAction(QStringLiteral("Zoren - data"));
  zorenData_->setObjectName(QStringLiteral("Zoren2"));
  QMenu* statistiky1 = bar->addMenu(QStringLiteral("Statistiky"));
  statistiky1->setObjectName(QStringLiteral("Statistiky1"));
  statistiky_ = statistiky1->menuAction();
  vypis_ = statistiky1->addAction(QStringLiteral("Výpis"));
  vypis_->setObjectName(QStringLiteral("Vpis1"));
  souty_ = statistiky1->addAction(QStringLiteral("Součty"));
  souty_->setObjectName(QStringLiteral("Souty1"));
  zoren3_ = zoren1->addAction(QStringLiteral("Zoren"));
  zoren3_->setObjectName(QStringLiteral("Zoren3"));
  spojeni_ = bar->addAction(QString());
  spojeni_->setObjectName(QStringLiteral("spojeni"));
  vetka_ = bar->addAction(QStringLiteral("Výčetka"));
  vetka_->setObjectName(QStringLiteral("Vetka1"));
  konec_ = bar->addAction(QStringLiteral("Konec se zálohováním"));
  konec_->setObjectName(QStringLiteral("Konec1"));
  centrala_ = new QLabel(bar);
  centrala_->setObjectName(QStringLiteral("centrala"));
  centrala_->setTextFormat(Qt::PlainText);
  centrala_->setContentsMargins(8, 0, 8, 0);
  bar->setCornerWidget(centrala_, Qt::TopRightCorner);
  connect(komunikace_, &QAction::triggered, this, [this] { console_.Komunikace1Click(); });
  connect(zdroje_, &QAction::triggered, this, [this] { console_.Zdroje1Click(); });
  connect(pracovnici_, &QAction::triggered, this, [this] { console_.Pracovnci1Click(); });
  connect(zorenData_, &QAction::triggered, this, [this] { console_.Zoren2Click(); });
  connect(vypis_, &QAction::triggered, this, [this] { console_.Vpis1Click(); });
  connect(souty_, &QAction::triggered, this, [this] { console_.Souty1Click(); });
  connect(zoren3_, &QAction::triggered, this, [this] { console_.Zoren3Click(); });
  connect(spojeni_, &QAction::triggered, this, [this] { console_.spojeniClick(); });
  connect(vetka_, &QAction::triggered, this, [this] { console_.Vetka1Click(); });
  connect(konec_, &QAction::triggered, this, [this] { console_.Konec1Click(); });
}

void TForm1::createChildWindows(platform::Scheduler& scheduler) {
  new link::TKomunikace(console_.link().komunikace(), scheduler, this);
  new link::Tcteni(console_.link().cteni(), this);
  new counting::Tstopka(console_.counting(), this);
  new counting::Tstop(console_.counting(), this);
  new counting::Toprav(console_.saveConfirmation(), this);
  new counting::ResetMenuWindow(console_.resetMenu(), this);
  new counting::Tblokovani(console_.jamWizard(), this);
  new Tvstup(console_.vstup(), this);
  new reports::Tsestavfrm(console_.sestavfrm(), this);
  new records::TFiltr(console_.filtr(), this);
  new records::Tzdroje(console_.zdroje(), this);
  new records::Tdatabaze(console_.databaze(), this);
  new records::TVypis(console_.vypis(), this);
  new records::TOpravenka(console_.opravenka(), this);
  console_.setSaveFileChooser([this](const QString& title, const QString& pattern) {
    return QFileDialog::getSaveFileName(this, title, QString(), pattern);
  });
  reportPreview_ = std::make_unique<reports::QtReportPreview>(this);
  console_.setReportPreview(reportPreview_.get());
  new settings::Tzorennastaveni(console_.zorennastaveni(), this);
}

void TForm1::createHotKeys(bool globalHotKeys) {
  const std::array<std::pair<platform::HotKey, QKeySequence>, 3> keys{{
      {platform::HotKey::F5, QKeySequence(Qt::Key_F5)},
      {platform::HotKey::F8, QKeySequence(Qt::Key_F8)},
      {platform::HotKey::CtrlAltB, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)},
  }};
  if (globalHotKeys) {
    globalHotKeys_ = std::make_unique<platform::GlobalHotKeys>([this](platform::HotKey key) { hotKey(key); });
  }
  for (const auto& [key, sequence] : keys) {
    auto* shortcut = new QShortcut(sequence, this);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, hotKeyPressed = key] { hotKey(hotKeyPressed); });
    // A key grabbed system-wide reaches the grab, never the shortcut too.
    if (globalHotKeys_ && globalHotKeys_->grab(key)) shortcut->setEnabled(false);
    shortcuts_[key] = shortcut;
  }
}

void TForm1::hotKey(platform::HotKey key) {
  switch (key) {
    case platform::HotKey::F5: console_.hotKeyF5(); break;
    case platform::HotKey::F8: console_.hotKeyF8(); break;
    case platform::HotKey::CtrlAltB: console_.hotKeyCtrlAltB(); break;
  }
}

QWidget* TForm1::createProgressPanel(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QStringLiteral("Panel7"));
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  frame->setAutoFillBackground(true);
  progressCaption_ = new QLabel(frame);
  progressCaption_->setObjectName(QStringLiteral("Label2"));
  progressCaption_->setAlignment(Qt::AlignCenter);
  progressBar_ = new QProgressBar(frame);
  progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar_->setRange(0, 100);
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(progressCaption_);
  layout->addWidget(progressBar_);
  const QRect counting = console_.layout().countingPanel;
  frame->setGeometry(QRect(QPoint(counting.center().x() - kProgressPanelSize.width() / 2,
                                  counting.bottom() + 1 - kProgressPanelSize.height() - 8),
                           kProgressPanelSize));
  frame->hide();
  return frame;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (ended_ || console_.FormCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TForm1::render() {
  nastaveni_->setVisible(console_.menuVisible(MenuItem::Nastaveni));
  komunikace_->setVisible(console_.menuVisible(MenuItem::Komunikace));
  databaze_->setVisible(console_.menuVisible(MenuItem::Databaze));
  zdroje_->setVisible(console_.menuVisible(MenuItem::Zdroje));
  pracovnici_->setVisible(console_.menuVisible(MenuItem::Pracovnici));
  zorenData_->setVisible(console_.menuVisible(MenuItem::ZorenData));
  statistiky_->setVisible(console_.menuVisible(MenuItem::Statistiky));
  vypis_->setVisible(console_.menuVisible(MenuItem::Vypis));
  souty_->setVisible(console_.menuVisible(MenuItem::Souty));
  vetka_->setVisible(console_.menuVisible(MenuItem::Vetka));
  zoren3_->setVisible(console_.menuVisible(MenuItem::Zoren));
  spojeni_->setVisible(console_.menuVisible(MenuItem::Spojeni));
  konec_->setVisible(console_.menuVisible(MenuItem::Konec));
  if (spojeni_->text() != console_.link().spojeniCaption()) spojeni_->setText(console_.link().spojeniCaption());
  panel_->render();
  for (int number = 1; number <= 6; ++number) {
    hoppers_.at(static_cast<std::size_t>(number - 1))->render(console_.counting().hopper(channelOfPanel(number)));
  }
  // The console hides the window for a logout and shows it again after the login; the program
  // shows it the first time.
  const bool shown = console_.mainWindowVisible();
  if (shown != shownByConsole_) {
    shownByConsole_ = shown;
    if (shown && !isVisible()) {
      showFullScreen();
    } else if (!shown && isVisible()) {
      hide();
    }
  }
}

void TForm1::renderProgress() {
  const records::ProgressPanel& progress = console_.progressPanel();
  if (progressCaption_->text() != progress.caption()) progressCaption_->setText(progress.caption());
  progressBar_->setValue(progress.position());
  if (progress.visible() == progressPanel_->isHidden()) {
    progressPanel_->setVisible(progress.visible());
    if (progress.visible()) progressPanel_->raise();
  }
}

void TForm1::renderCentralCorner() {
  const CentralCorner& corner = console_.centralCorner();
  centrala_->setText(corner.text());
  centrala_->setToolTip(corner.toolTip());
  centrala_->setStyleSheet(corner.warning() ? QStringLiteral("color: darkred") : QString());
  centrala_->setVisible(corner.visible());
  // The menu bar sizes its corner when the corner is set: set again, it makes room for the text.
  menuBar()->setCornerWidget(centrala_, Qt::TopRightCorner);
}

}  // namespace zoren::shell
