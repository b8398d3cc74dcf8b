// The pictures of the README: the console rendered offscreen against the machine stand-in in
// virtual time, each picture the main window with the windows that stand over it. They are written
// to the directory named by ZOREN_PICTURES_DIR (the README's command), otherwise to a temporary
// one, so that every test run checks that they can still be made.
#include "counting/blokovani.h"
#include "shell/form1_window.h"
#include "tests/records/counting_fixture.h"
#include "tests/shell/console_rig.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoren::shell::testing {
namespace {

constexpr int U = 0;
constexpr int W = 2;
constexpr int X = 3;
constexpr int Z = 5;

class Pictures : public ::testing::Test {
 protected:
  Pictures() {
    machine::MachineSettings machineSettings;
    machineSettings.capacities = {100, 100, 100, 50, 50, 50};
    rig.machine.setSettings(machineSettings);
    Console& console = rig.start();
    addSource(console, "Automat 1", "Hala A, u vchodu", "Kávomat");
    addSource(console, "Automat 2", "Hala B, 1. patro", "Nápoje");
    form = std::make_unique<TForm1>(console, rig.scheduler, false);
    form->resize(1024, 768);
    form->show();
    directory = qEnvironmentVariable("ZOREN_PICTURES_DIR", scratch.path());
  }

  static void addSource(Console& console, const char* typ, const char* place, const char* brand) {
    storage::TTableDataset& sources = console.sourcesTable();
    sources.Append();
    sources.FieldByName("TYP").setAsString(typ);
    sources.FieldByName("UMISTNENI").setAsString(place);
    sources.FieldByName("ZNACKA").setAsString(brand);
    sources.Post();
  }

  // The main window as a person sees it: with every other visible window of the program painted
  // over it where it stands.
  void take(const char* name) {
    // Virtual time runs no Qt events: let the layouts follow the texts before the picture.
    QApplication::processEvents();
    QImage picture = form->grab().toImage();
    QPainter painter(&picture);
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window == form.get() || !window->isVisible() || !window->isWindow()) continue;
      painter.drawPixmap(window->frameGeometry().topLeft() - form->geometry().topLeft(), window->grab());
    }
    painter.end();
    const QString path = QDir(directory).filePath(QString::fromLatin1(name));
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    EXPECT_GT(QImage(path).width(), 0);
  }

  void logInAsAdministrator() {
    rig.whenTrue([this] { return rig.console().vstup().visible(); },
                 [this] {
                   take("login.png");
                   rig.console().vstup().setPassword(QStringLiteral("varek"));
                   rig.console().vstup().BitBtn1Click();
                 });
    rig.console().FormShow();
  }

  QTemporaryDir scratch;
  QString directory;
  ConsoleRig rig;
  std::unique_ptr<TForm1> form;
};

TEST_F(Pictures, LoginCountingTwoFullHoppersAndTheJamWizard) {
  logInAsAdministrator();
  counting::Form1& counting = rig.console().counting();
  counting.selectSource(QStringLiteral("Automat 1"));
  rig.machine.feed().setRate(U, 6);
  rig.machine.feed().setRate(W, 3);
  rig.machine.feed().setRate(X, 4);
  rig.machine.feed().setRate(Z, 2);
  rig.console().hotKeyF5();
  rig.scheduler.wait(9000);
  ASSERT_TRUE(counting.spustDown());
  take("counting.png");

  // Two hoppers full at once: U and Z, with what they hold now.
  rig.console().hotKeyF5();
  rig.scheduler.wait(200);
  counting.closeStopPrompt();  // the machine's answer to the stop (counted out) is not this picture
  rig.machine.setCount(U, 297);
  rig.machine.setCount(Z, 48);
  rig.scheduler.wait(200);
  counting.motorReportedStopped('U');
  counting.motorReportedStopped('Z');
  rig.scheduler.wait(1250);
  ASSERT_TRUE(counting.stopPrompt().visible());
  ASSERT_EQ(counting.stopPrompt().height(), 200);
  take("stop_prompt.png");
  counting.closeStopPrompt();

  // A blocked track: the wizard on its second page, two hoppers marked.
  counting::Blokovani& wizard = rig.console().jamWizard();
  bool taken = false;
  rig.whenTrue([&] { return wizard.visible(); },
               [&] {
                 wizard.NextBtnClick();
                 wizard.bbuClick();
                 wizard.bbxClick();
                 take("jam_wizard.png");
                 taken = true;
                 wizard.CloseBtnClick();
               });
  rig.console().hotKeyCtrlAltB();
  rig.scheduler.wait(4000);
  EXPECT_TRUE(taken);
}

TEST_F(Pictures, TheSettingsWindowDuringATransfer) {
  logInAsAdministrator();
  settings::ZorenNastaveni& nastaveni = rig.console().zorennastaveni();
  bool taken = false;
  rig.whenTrue([&] { return nastaveni.visible(); },
               [&] {
                 nastaveni.editChanged(settings::Setting::firma, QStringLiteral("Automaty Brno s.r.o."));
                 nastaveni.spinEditChanged(settings::Setting::ucpani, 60);
                 nastaveni.nastavzorenClick();
                 rig.scheduler.wait(450);
                 take("settings.png");
                 taken = true;
                 rig.scheduler.wait(4000);
                 nastaveni.FormCloseQuery();
               });
  rig.console().Zoren3Click();
  EXPECT_TRUE(taken);
}

TEST_F(Pictures, TheListingAndTheCorrectionsWindow) {
  storage::TTableDataset& counting = rig.console().countingTable();
  const std::array<double, 6> values{1, 2, 5, 10, 20, 50};
  int day = 0;
  for (const auto& [source, worker, pieces] :
       {std::tuple{"Automat 1", "Novák", std::array<double, 6>{120, 64, 40, 22, 9, 4}},
        std::tuple{"Automat 2", "Novák", std::array<double, 6>{80, 31, 18, 12, 3, 1}},
        std::tuple{"Automat 1", "Administrátor", std::array<double, 6>{95, 40, 27, 15, 6, 2}},
        std::tuple{"Automat 2", "Novák", std::array<double, 6>{60, 22, 30, 8, 5, 3}}}) {
    double sum = 0;
    for (std::size_t k = 0; k < 6; ++k) sum += pieces[k] * values[k];
    records::testing::addCounting(
        counting, {day != 1, QDate(2026, 12, 1).addDays(day++), worker, source, sum, day == 3 ? 500.0 : 0.0});
    counting.Edit();
    for (std::size_t k = 0; k < 6; ++k) {
      counting.FieldByName("P" + std::to_string(k + 1)).setAsFloat(pieces[k]);
      counting.FieldByName("H" + std::to_string(k + 1)).setAsFloat(values[k]);
    }
    counting.FieldByName("POZNAMKA").setAsString(day == 2 ? "mince v přepážce" : "");
    counting.Post();
  }
  logInAsAdministrator();
  rig.console().Vpis1Click();
  take("listing.png");
  rig.console().vypis().SpeedButton3Click();

  bool taken = false;
  rig.whenTrue([this] { return rig.console().opravenka().visible(); },
               [&] {
                 take("corrections.png");
                 taken = true;
                 rig.console().opravenka().close();
               });
  rig.console().Zoren2Click();
  EXPECT_TRUE(taken);
}

}  // namespace
}  // namespace zoren::shell::testing
