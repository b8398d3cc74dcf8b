// The console program `zoren`: one copy at a time, the splash, the console over the program's
// directory with the Qt platform objects, the main window full screen, and the message loop until
// the closing dialogue ends the program.
//
// The program directory is fixed when the console is built for installing (ZOREN_PROGRAM_DIRECTORY,
// shared by the operators through the group that owns it); a console built from source uses the
// directory of its program file.
#include "platform/qt/guarded_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_scheduler.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/task_bar.h"
#include "shell/console.h"
#include "shell/form1_window.h"
#include "shell/splash_form_window.h"
#include "storage/table_registry.h"
#include "zoren_version.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr int kSplashPauseMs = 100;

const QString kAlreadyRunning = QStringLiteral("Program ZOREN již běží.");

QString cannotWrite(const QString& directory) {
  return QStringLiteral(
             "Program ZOREN nemůže zapisovat do svého adresáře\r%1\r"
             "Tabulky, jejich indexy a záznam přenosů se ukládají tam; "
             "zajistěte právo zápisu do adresáře, nebo program spusťte z jiného.")
      .arg(QDir::toNativeSeparators(directory));
}

// Answers --help and --version before anything needs a display; true when one was asked for.
bool answeredInformation(int argc, char* argv[], const QString& fixedDirectory) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      const QString where =
          fixedDirectory.isEmpty() ? QStringLiteral("the directory of the program file") : fixedDirectory;
      std::fputs(
          qPrintable(QStringLiteral("Usage: zoren [--help | --version]\n"
                                    "\n"
                                    "The operator's console of the ZOREN coin sorting and counting machine. It opens\n"
                                    "full screen. Its tables, their backups and the transfer log are kept in its\n"
                                    "program directory:\n"
                                    "  %1\n"
                                    "Each user's settings (the machine's serial port among them) are kept in\n"
                                    "~/.config/ZOREN/zoren.conf. Qt's own options (-platform NAME, -display DISPLAY)\n"
                                    "are taken as well.\n")
                         .arg(where)),
          stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs("zoren " ZOREN_VERSION "\n", stdout);
      return true;
    }
  }
  return false;
}

// The directory fixed at build time, or the directory of the program file when none was.
QString programDirectoryOf(const QString& fixedDirectory) {
  return fixedDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : fixedDirectory;
}

}  // namespace

int main(int argc, char* argv[]) {
  const QString fixedDirectory = QStringLiteral(ZOREN_PROGRAM_DIRECTORY);
  if (answeredInformation(argc, argv, fixedDirectory)) return 0;
  // In a shared program directory every file the console makes stays writable for the group, so
  // that the next operator can go on with the same tables.
  if (!fixedDirectory.isEmpty()) ::umask(::umask(0) & ~mode_t{S_IWGRP});
  zoren::platform::GuardedApplication application(argc, argv);
  // Only the application's name: a display name would be appended to every window title.
  QApplication::setApplicationName(QStringLiteral("Třídička a počítačka mincí"));
  QApplication::setQuitOnLastWindowClosed(false);
  const QString programDirectory = programDirectoryOf(fixedDirectory);

  // One copy per program directory: a second start finds the lock held by the running one.
  QLockFile instanceLock(QDir(programDirectory).filePath(QStringLiteral("zoren.lock")));
  instanceLock.setStaleLockTime(0);
  if (!instanceLock.tryLock()) {
    // Held by a running copy, or not to be made at all: a directory the user cannot write.
    const bool held = instanceLock.error() == QLockFile::LockFailedError;
    QMessageBox::information(nullptr, QStringLiteral("ZOREN"), held ? kAlreadyRunning : cannotWrite(programDirectory));
    return 1;
  }

  zoren::platform::showTaskBar(false);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect screenArea = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  // The geometry is set as well as the window state: without a window manager the state alone
  // leaves the window small.
  zoren::shell::TSplashForm splash;
  splash.setGeometry(screenArea);
  splash.showMaximized();
  splash.repaint();
  QApplication::processEvents();
  QThread::msleep(kSplashPauseMs);

  zoren::platform::QtScheduler scheduler;
  zoren::platform::QtDialogs dialogs;
  zoren::platform::QtSerialPort port;
  zoren::platform::QtSettingsStore store;

  std::unique_ptr<zoren::shell::Console> console;
  try {
    console = std::make_unique<zoren::shell::Console>(
        zoren::shell::ConsolePlatform{scheduler, dialogs, port, store, zoren::storage::TTableRegistry::global(),
                                      programDirectory, screenArea.size()});
  } catch (const zoren::shell::StartupError& failure) {
    splash.hide();
    dialogs.error(failure.message());
    zoren::platform::showTaskBar(true);
    return 1;
  }

  zoren::shell::TForm1 mainWindow(*console, scheduler, true);
  QObject::connect(&mainWindow, &zoren::shell::TForm1::programEnded, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  splash.hideWhenActive(mainWindow);
  mainWindow.setGeometry(screenArea);
  mainWindow.showFullScreen();
  // The first show runs once the window is on screen, so the login window comes up over it. The
  // splash goes by then even where no window manager makes the main window active.
  QTimer::singleShot(0, &mainWindow, [&console, &splash] {
    splash.hide();
    console->FormShow();
  });

  const int result = QApplication::exec();
  zoren::platform::showTaskBar(true);
  return result;
}
