// Fuzzes the whole console logic on the simulated platform: the machine stand-in on the far end of
// the in-memory port, the tables in memory, virtual time. The input is a script: bytes from the
// machine (raw, or whole lines with a right checksum so that they get past it) interleaved with
// the operator's actions (hot keys, the prompt's buttons, the source picker, logout and exit, the
// reset menu, the link commands, the jam wizard, the save confirmation) and with faults of the
// port and the machine; message boxes are answered from the input too.
//
// Every step runs as an event of the console's loop, so steps go on inside modal windows as an
// operator's clicks do. When the script ends, an operator closes whatever is still open; a modal
// window that cannot be left that way within a bound is a hang. Any exception that leaves the
// console, a crash or a sanitizer report is a fault.
#include "link/line_checksum.h"
#include "machine/machine.h"
#include "machine/sim_link.h"
#include "platform/dialogs.h"
#include "platform/sim/memory_settings_store.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "records/table_fields.h"
#include "settings/settings_persistence.h"
#include "shell/console.h"
#include "storage/file.h"
#include "storage/table_registry.h"
#include "storage/testing/file_doubles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

using namespace zoren;

constexpr int kMaxSteps = 400;
// Steps of 10 ms: long enough for the start-up queries, which take 2.5 s.
constexpr int kMaxClosingSteps = 1000;
// The console is left once nothing has been open for this many steps: longer than the deferred
// stop, which may still bring up the jam wizard.
constexpr int kQuietClosingSteps = 150;

// The input, read from the front; past its end every read gives 0.
class Script {
 public:
  explicit Script(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] bool done() const { return next_ >= bytes_.size(); }
  std::uint8_t byte() { return done() ? 0 : bytes_[next_++]; }
  std::string text(std::size_t length) {
    std::string out;
    while (out.size() < length && !done()) out += static_cast<char>(byte());
    return out;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Message boxes answered from the script: Yes or No by its next byte.
class ScriptDialogs final : public platform::Dialogs {
 public:
  explicit ScriptDialogs(Script& script) : script_(script) {}
  platform::DialogAnswer show(platform::DialogIcon, const QString&, platform::DialogButtons buttons) override {
    if (buttons == platform::DialogButtons::Ok) return platform::DialogAnswer::Ok;
    return script_.byte() % 2 == 0 ? platform::DialogAnswer::Yes : platform::DialogAnswer::No;
  }

 private:
  Script& script_;
};

std::string hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return out;
}

// A line the machine could send, with its checksum: the kind and the values from the script.
std::string machineLine(Script& script) {
  const std::uint8_t kind = script.byte();
  std::string content;
  switch (kind % 9) {
    case 0: {
      content = "U";
      for (int channel = 0; channel < 7; ++channel) {
        unsigned value = 0;
        for (int byte = 0; byte < 3; ++byte) value = (value << 8) | script.byte();
        content += hex(value, 6) + (channel < 6 ? std::string(1, "UVWXYZ"[channel]) + "=" : std::string());
      }
      break;
    }
    case 1: content = "M1"; break;
    case 2: content = std::string("M0 ") + "UVWXYZFTEQ"[script.byte() % 10]; break;
    case 3: content = script.byte() % 2 == 0 ? "M0" : "M0 "; break;
    case 4:
      content = "J:";
      for (char letter : std::string("UVWXYZ")) content += std::string(1, letter) + "=" + hex(script.byte(), 2);
      break;
    case 5:
      content = "C:";
      for (char letter : std::string("UVWXYZ")) {
        content += std::string(1, letter) + "=" + hex(static_cast<unsigned>(script.byte()) << 4, 4);
      }
      break;
    case 6: content = std::string(1, "PONL"[script.byte() % 4]) + hex(script.byte(), 2); break;
    case 7: content = "F:U=1V=0W=1X=1Y=0Z=1"; break;
    default: content = script.text(script.byte() % 70); break;
  }
  return link::withLineChecksum(content) + "\r\n";
}

class ConsoleRun {
 public:
  explicit ConsoleRun(std::span<const std::uint8_t> input)
      : script_(input), dialogs_(script_), registry_(files_, clock_) {
    store_.setValue(settings::kMainWindowKey, QStringLiteral("start_Caption"), QStringLiteral("1"));
    machine::MachineSettings machineSettings;
    machineSettings.switchOffDelay = 30;
    machine_.setSettings(machineSettings);
    console_ = std::make_unique<shell::Console>(shell::ConsolePlatform{scheduler_, dialogs_, port_, store_, registry_,
                                                                       QStringLiteral("/zoren"), QSize(1024, 768)});
    storage::TTableDataset& sources = console_->sourcesTable();
    sources.Append();
    sources.FieldByName(records::sources_table::kTyp).setAsString("Automat 1");
    sources.Post();
    console_->onQuit([this] { ended_ = true; });
  }

  void run() {
    scheduler_.post([this] { step(); }, 10);
    console_->FormShow();
    firstShowDone_ = true;
    while (!finished_) scheduler_.wait(10);
  }

 private:
  shell::Console& console() { return *console_; }
  counting::Form1& counting() { return console_->counting(); }

  // The next step is posted first: an action may open a modal window whose loop runs it. A pause
  // of the operator is a later next step, not a wait inside this one.
  void step() {
    if (ended_ || script_.done() || steps_++ >= kMaxSteps) return closeWhatIsOpen();
    const std::uint8_t op = script_.byte();
    const std::uint8_t detail = script_.byte();
    const bool pause = op % 16 == 4;
    scheduler_.post([this] { step(); }, pause ? 10 + detail * 8 : 10);
    if (!pause) act(op, detail);
  }

  void act(std::uint8_t op, std::uint8_t detail) {
    switch (op % 16) {
      case 0:
      case 1: port_.deliver(QByteArray::fromStdString(script_.text(detail % 48 + 1))); break;
      case 2:
      case 3: port_.deliver(QByteArray::fromStdString(machineLine(script_))); break;
      case 5: console().hotKeyF5(); break;
      case 6: console().hotKeyF8(); break;
      case 7: console().hotKeyCtrlAltB(); break;
      case 8: counting().selectSource(detail % 3 == 0 ? QString() : QStringLiteral("Automat 1")); break;
      case 9:
        if (detail % 3 == 0) counting().continueClick();
        if (detail % 3 == 1) counting().coinsCountedClick();
        if (detail % 3 == 2) counting().wrongCountingClick();
        break;
      case 10: loginOrLeave(detail); break;
      case 11: resetMenu(detail); break;
      case 12: link(detail); break;
      case 13: machineFault(detail); break;
      case 14: wizardOrConfirmation(detail); break;
      default:
        counting().setInput(counting::CountingInput::Banknotes, QString::fromLatin1(script_.text(detail % 6)));
        counting().setInput(counting::CountingInput::Inventory, QString::fromLatin1(script_.text(detail % 5)));
        break;
    }
  }

  void loginOrLeave(std::uint8_t detail) {
    shell::Vstup& login = console().vstup();
    if (login.visible()) {
      if (detail % 4 == 3) return login.BitBtn2Click();
      login.setPassword(detail % 2 == 0 ? QStringLiteral("varek") : QStringLiteral("x"));
      return login.BitBtn1Click();
    }
    if (detail % 2 == 0) return console().odhlaseniClick();
    console().Konec1Click();
  }

  void resetMenu(std::uint8_t detail) {
    static const char* const kItems[] = {"sdfvdsfv1",      "sdfvsdfv1",      "Resetachty1K1",
                                         "Resetachty2K1",  "Resetachty5K1",  "Resetachty10K1",
                                         "Resetachty20K1", "Resetachty50K1", "Provdtdotaz1"};
    console().resetMenu().resetovacClick();
    if (console().resetMenu().visible()) console().resetMenu().choose(QString::fromLatin1(kItems[detail % 9]));
  }

  void link(std::uint8_t detail) {
    switch (detail % 4) {
      case 0: console().spojeniClick(); break;
      case 1: port_.lose(QStringLiteral("Input/output error")); break;
      case 2: console().link().closePort(); break;
      default: console().link().openPort(); break;
    }
  }

  void machineFault(std::uint8_t detail) {
    switch (detail % 6) {
      case 0: machine_.blockTrack(); break;
      case 1: machine_.jamFeedHopper(); break;
      case 2:
      case 3: {
        const int channel = script_.byte() % 6;
        const std::uint8_t amount = script_.byte();
        if (detail % 6 == 2) {
          machine_.feed().setRate(channel, amount % 20);
        } else {
          machine_.countCoins(channel, amount);
        }
        break;
      }
      case 4:
        for (int channel = 0; channel < 6; ++channel) machine_.setCount(channel, 0);
        machine_.setSumBase(0);
        break;
      default: machine_.setSilent(detail % 2 == 0); break;
    }
  }

  void wizardOrConfirmation(std::uint8_t detail) {
    counting::Blokovani& wizard = console().jamWizard();
    if (wizard.visible()) {
      switch (detail % 4) {
        case 0: wizard.NextBtnClick(); break;
        case 1: wizard.boxClick(settings::kChannels[static_cast<std::size_t>(detail / 4 % 6)]); break;
        case 2: wizard.konecnikClick(); break;
        default: wizard.CloseBtnClick(); break;
      }
      return;
    }
    counting::Oprav& confirmation = console().saveConfirmation();
    if (confirmation.visible()) detail % 2 == 0 ? confirmation.BitBtn1Click() : confirmation.BitBtn2Click();
  }

  // After the script: the operator closes what is open, one window per step, until nothing is.
  void closeWhatIsOpen() {
    if (++closingSteps_ > kMaxClosingSteps) {
      std::fprintf(stderr, "the console could not be left: a modal window stays open\n");
      std::abort();
    }
    counting::Blokovani& wizard = console().jamWizard();
    counting::Oprav& confirmation = console().saveConfirmation();
    shell::Vstup& login = console().vstup();
    const bool somethingOpen = wizard.visible() || confirmation.visible() || (login.visible() && !ended_);
    quietSteps_ = somethingOpen || !(firstShowDone_ || ended_) ? 0 : quietSteps_ + 1;
    if (quietSteps_ >= kQuietClosingSteps) {
      finished_ = true;
      return;
    }
    scheduler_.post([this] { closeWhatIsOpen(); }, 10);
    if (wizard.visible()) {
      wizard.CloseBtnClick();
    } else if (confirmation.visible()) {
      confirmation.BitBtn2Click();
    } else if (login.visible() && !ended_) {
      login.setPassword(QStringLiteral("varek"));
      login.BitBtn1Click();
    }
  }

  Script script_;
  platform::SimScheduler scheduler_{QDateTime(QDate(2026, 12, 7), QTime(7, 30))};
  ScriptDialogs dialogs_;
  platform::SimSerialPort port_{scheduler_};
  platform::MemorySettingsStore store_;
  storage::MemoryFileSystem files_;
  storage::FixedClock clock_{storage::CivilDate{2026, 12, 7}};
  storage::TTableRegistry registry_;
  machine::Machine machine_{scheduler_};
  machine::SimLink line_{machine_, port_, scheduler_};
  std::unique_ptr<shell::Console> console_;
  int steps_ = 0;
  int closingSteps_ = 0;
  int quietSteps_ = 0;
  bool ended_ = false;
  bool firstShowDone_ = false;
  bool finished_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleRun run({data, size});
  run.run();
  return 0;
}
