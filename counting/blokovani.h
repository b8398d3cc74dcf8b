// The jam recovery wizard (`blokovani`, class `Tblokovani`, caption "blokovani"): after a blocked
// sorting track it leads the operator through clearing the track, lets the hoppers whose coins
// are poured back be marked, has the machine restart those channels' counters, and puts the
// counting into correction mode, where the console computes the sum itself (shown red until the
// counting is saved).
//
// Three pages, "Uvod", "Nulovani" and "aaa". The page rule (`PageManagerGetNextPage`) runs when a
// page becomes the current page and again when it is left with "&Další >":
//   page 1: `konecnik` hidden; each box shows its channel's correction flag, a checked box is
//           disabled (a channel corrected earlier in this counting stays corrected);
//   page 2: the reset step: "&Další >" disabled; correction mode on; one second of waiting for a
//           line from the machine (silence counter primed to 90); if none came, the error and
//           back to page 1; in any case the reset line " R=…" of the checked boxes goes out, the
//           stop's *track blocked* clears and "&Další >" is enabled again;
//   page 3: `konecnik` "Dokončit - spustit motor" shown.
// The reset line starts with a space, so no baseline moves: the corrected channels take their
// pieces from their motor-start snapshots instead.
#pragma once

#include "counting/current_counting.h"
#include "platform/observable.h"

#include <QString>

namespace zoren::platform {
class Dialogs;
class Scheduler;
}  // namespace zoren::platform
namespace zoren::link {
class CommandSender;
struct LinkState;
}  // namespace zoren::link

namespace zoren::counting {

class Form1;

// One hopper check box of page 2 (`bbu` … `bbz`).
struct HopperBox {
  QString caption;  // "čís. 1" … at design; coin value + currency ("50Kč") once opened
  bool checked = false;
  bool enabled = true;
};

class Blokovani final : public platform::Observable {
 public:
  static constexpr int kPageCount = 3;
  static constexpr int kNoPage = 0;
  // The silence counter is primed to this for the one-second test; a line from the machine
  // zeroes it. Still above kSilentAbove afterwards means the machine said nothing.
  static constexpr qint32 kSilencePrime = 90;
  static constexpr qint32 kSilentAbove = 80;
  static constexpr int kTestSteps = 4;
  static constexpr int kTestStepMs = 250;

  inline static const QString kCaption = QStringLiteral("blokovani");
  inline static const QString kNextCaption = QStringLiteral("&Další >");                    // `NextBtn`
  inline static const QString kCloseCaption = QStringLiteral("Zavřít");                     // `CloseBtn`
  inline static const QString kFinishCaption = QStringLiteral("Dokončit - spustit motor");  // `konecnik`
  inline static const QString kMachineOff = QStringLiteral("Počítačka je vypnuta.\rZapněte ji, prosím.");

  // Every reference must outlive the wizard.
  Blokovani(Form1& counting, link::CommandSender& commands, link::LinkState& link, platform::Scheduler& scheduler,
            platform::Dialogs& dialogs);

  // The deferred stop's opening: the boxes captioned with coin value and currency, page 1, then
  // shown modally; returns once the wizard is closed.
  void showModal();

  // The page rule for `currentPage` (its actions run now); returns the page after it, or kNoPage
  // after the last.
  int PageManagerGetNextPage(int currentPage);

  void NextBtnClick();   // "&Další >": ignored while disabled
  void CloseBtnClick();  // "Zavřít": closes, nothing else
  // "Dokončit - spustit motor": closes, clears *track blocked* and starts the motor as the
  // button `spust` does.
  void konecnikClick();

  // A click on a hopper box: it turns over (unless disabled) and its channel's correction flag
  // follows at once.
  void boxClick(Channel channel);
  void bbuClick() { boxClick(Channel::U); }
  void bbvClick() { boxClick(Channel::V); }
  void bbwClick() { boxClick(Channel::W); }
  void bbxClick() { boxClick(Channel::X); }
  void bbyClick() { boxClick(Channel::Y); }
  void bbzClick() { boxClick(Channel::Z); }

  [[nodiscard]] bool visible() const { return visible_; }
  // 1 … 3.
  [[nodiscard]] int page() const { return page_; }
  // "Uvod", "Nulovani", "aaa".
  [[nodiscard]] static QString pageName(int page);
  [[nodiscard]] bool nextEnabled() const { return nextEnabled_; }
  [[nodiscard]] bool konecnikVisible() const { return konecnikVisible_; }
  [[nodiscard]] const HopperBox& box(Channel channel) const { return boxes_[settings::slotOf(channel)]; }

  // The pages' texts.
  static const QString kUvodHeader;
  static const QString kUvodTitle;  // shown in red
  static const QString kUvodProcedure;
  static const QString kNulovaniHeader;
  static const QString kNulovaniInstructions;
  static const QString kNulovaniNote;  // in italics
  static const QString kHotovoTitle;
  static const QString kHotovoText;
  static const QString kHotovoFarewell;

 private:
  // Makes `page` the current page and evaluates the rule for it.
  void enterPage(int page);
  void hopperRule();
  void resetStep();
  void close();

  Form1& counting_;
  link::CommandSender& commands_;
  link::LinkState& link_;
  platform::Scheduler& scheduler_;
  platform::Dialogs& dialogs_;

  bool visible_ = false;
  int page_ = 1;
  bool nextEnabled_ = true;
  bool konecnikVisible_ = false;
  PerChannel<HopperBox> boxes_;
};

}  // namespace zoren::counting
