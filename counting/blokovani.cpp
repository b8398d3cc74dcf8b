#include "counting/blokovani.h"

#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/commands.h"
#include "link/link_state.h"
#include "platform/dialogs.h"
#include "platform/scheduler.h"

#include <set>

namespace zoren::counting {
namespace {

using settings::kChannels;
using settings::slotOf;

constexpr int kModalPollMs = 10;

}  // namespace

const QString Blokovani::kUvodHeader = QStringLiteral(
    "Jsem pomocník pro odstranění problému se zablokovanou třídící dráhou,\r\nkterý Vám pomůže odstranit "
    "vzniklý problém a správně dopočítat mince k danému zdroji.");
const QString Blokovani::kUvodTitle = QStringLiteral("Blokace dráhy !");
const QString Blokovani::kUvodProcedure = QStringLiteral(
    "Postup:\r\n1. vypněte počítačku\r\n2. všimněte si, která čidla na dráze jsou nebo mohla být blokována "
    "mincemi - budou vynulována\r\n3. vysuňte zásobníky s mincemi, aby do nich nedopadaly zablokované mince z "
    "dráhy\r\n4. vyberte zablokované mince z třídící dráhy a vhoďte je zpátky do násypky\r\n5. odstraňte "
    "příčinu zablokování, např. poškozenou minci, nečistotu\r\n6. zkontrolujte, zda mince nepřepadly mimo "
    "zásobníky\r\n7. zasuňte zásobníky\r\n8. zapněte počítačku\r\n9. pokračujte - tlačítko další ");
const QString Blokovani::kNulovaniHeader = QStringLiteral(
    "Jsem pomocník pro odstranění problému se zablokovanou třídící dráhou, který Vám pomůže odstranit "
    "vzniklý problém a správně dopočítat mince k danému zdroji.");
const QString Blokovani::kNulovaniInstructions = QStringLiteral(
    "1. Zkontrolujte zásobníky a označte ty, v kterých jsou nebo mohou být pomíchané mince plus označte "
    "všechny zásobníky, jejichž čidla byla blokována.\r\n\r\n2. Vysypejte označené zásobníky všechny "
    "najednou zpět do násypky. Pokud se všechny nevejdou do násypky, použijte pomocnou nádobu, např. kyblík, "
    "pytlík, truhlík.");
const QString Blokovani::kNulovaniNote = QStringLiteral(
    "pozn.: Nejpřesnější výsledek se docílí přepočítáním všech zásobníků, avšak kompletní přepočítání zabere "
    "hodně času. Proto, je-li jisté, že v některých zásobnících nedošlo k pomíchání či k nepřesnému "
    "spočítání mincí, není nutno je označovat.");
const QString Blokovani::kHotovoTitle = QStringLiteral("Hotovo");
const QString Blokovani::kHotovoText = QStringLiteral(
    "Stlačením tlačítka Dokončit se spustí motor. Poté můžete dokončit počítání zdroje. Celková korigovaná "
    "suma je zobrazena červeně, jelikož se neshoduje s údajem na počítačce. Po uložení daného počítání "
    "celková suma opět zčerná. Tímto jsou mince správně přepočítány.");
const QString Blokovani::kHotovoFarewell = QStringLiteral("Na ne brzkou shledanou - Váš pomocník");

Blokovani::Blokovani(Form1& counting, link::CommandSender& commands, link::LinkState& link,
                     platform::Scheduler& scheduler, platform::Dialogs& dialogs)
    : counting_(counting), commands_(commands), link_(link), scheduler_(scheduler), dialogs_(dialogs) {
  for (const Channel channel : kChannels) {
    boxes_[slotOf(channel)].caption = QStringLiteral("čís. ") + QString::number(settings::indexOf(channel) + 1);
  }
}

QString Blokovani::pageName(int page) {
  switch (page) {
    case 1: return QStringLiteral("Uvod");
    case 2: return QStringLiteral("Nulovani");
    case 3: return QStringLiteral("aaa");
    default: return {};
  }
}

void Blokovani::showModal() {
  const CurrentCounting& counting = counting_.counting();
  for (const Channel channel : kChannels) {
    boxes_[slotOf(channel)].caption = QString::number(counting[channel].coinValue) + counting.currency;
  }
  enterPage(1);
  visible_ = true;
  changed();
  while (visible_) scheduler_.wait(kModalPollMs);
}

void Blokovani::enterPage(int page) {
  page_ = page;
  nextEnabled_ = true;
  if (PageManagerGetNextPage(page) == kNoPage) nextEnabled_ = false;
  changed();
}

int Blokovani::PageManagerGetNextPage(int currentPage) {
  switch (currentPage) {
    case 1: hopperRule(); break;
    case 2: resetStep(); break;
    case 3: konecnikVisible_ = true; break;
    default: break;
  }
  changed();
  return currentPage >= 1 && currentPage < kPageCount ? currentPage + 1 : kNoPage;
}

void Blokovani::hopperRule() {
  konecnikVisible_ = false;
  const CurrentCounting& counting = counting_.counting();
  for (const Channel channel : kChannels) {
    HopperBox& box = boxes_[slotOf(channel)];
    box.checked = counting.corrected(channel);
    box.enabled = !box.checked;
  }
}

void Blokovani::resetStep() {
  nextEnabled_ = false;
  changed();
  std::set<Channel> marked;
  for (const Channel channel : kChannels) {
    if (boxes_[slotOf(channel)].checked) marked.insert(channel);
  }
  counting_.counting().correctionMode = true;

  // One second for the machine to show it is on: every line it sends zeroes the counter.
  link_.silenceCounter = kSilencePrime;
  for (int step = 0; step < kTestSteps; ++step) {
    scheduler_.wait(kTestStepMs);
    scheduler_.processEvents();
  }
  if (link_.silenceCounter > kSilentAbove) {
    dialogs_.error(kMachineOff);
    enterPage(1);
  }

  commands_.SendCommand(link::commands::resetJammedChannels(marked));
  // The marked counters restart: their fall is this reset, not the machine switched off and on.
  for (const Channel channel : marked) counting_.counting().restartExpected[slotOf(channel)] = true;
  counting_.stopState().trackBlocked = false;
  nextEnabled_ = true;
  changed();
}

void Blokovani::NextBtnClick() {
  if (!visible_ || !nextEnabled_) return;
  const int leaving = page_;
  const int next = PageManagerGetNextPage(leaving);
  // The reset step may have sent the wizard back to page 1; it stays there.
  if (next == kNoPage || page_ != leaving) return;
  enterPage(next);
}

void Blokovani::CloseBtnClick() { close(); }

void Blokovani::konecnikClick() {
  close();
  counting_.stopState().trackBlocked = false;
  counting_.spustClick();
}

void Blokovani::boxClick(Channel channel) {
  HopperBox& box = boxes_[slotOf(channel)];
  if (!visible_ || !box.enabled) return;
  box.checked = !box.checked;
  counting_.counting().correctionFlags[slotOf(channel)] = box.checked;
  changed();
}

void Blokovani::close() {
  visible_ = false;
  changed();
}

}  // namespace zoren::counting
