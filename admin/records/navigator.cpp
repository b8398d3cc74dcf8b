#include "admin/records/navigator.h"

#include "platform/dialogs.h"

namespace zoren::records {

std::map<NavigatorButton, QString> standardNavigatorHints() {
  return {
      {NavigatorButton::First, QStringLiteral("První záznam")},
      {NavigatorButton::Prior, QStringLiteral("Předchozí záznam")},
      {NavigatorButton::Next, QStringLiteral("Další záznam")},
      {NavigatorButton::Last, QStringLiteral("Poslední záznam")},
      {NavigatorButton::Insert, QStringLiteral("Nový záznam")},
      {NavigatorButton::Delete, QStringLiteral("Smazat záznam")},
      {NavigatorButton::Edit, QStringLiteral("Opravit záznam")},
      {NavigatorButton::Post, QStringLiteral("Uložit změny")},
      {NavigatorButton::Cancel, QStringLiteral("Zrušit změny")},
      {NavigatorButton::Refresh, QStringLiteral("Načíst znovu")},
  };
}

Navigator::Navigator(storage::TDataSet& table, platform::Dialogs& dialogs, NavigatorSetup setup,
                     std::function<std::optional<QString>()> checkBeforePost)
    : table_(table), dialogs_(dialogs), setup_(std::move(setup)), checkBeforePost_(std::move(checkBeforePost)) {
  table_.addObserver(this);
}

Navigator::~Navigator() { table_.removeObserver(this); }

QString Navigator::hint(NavigatorButton button) const {
  const auto found = setup_.hints.find(button);
  if (found != setup_.hints.end()) return found->second;
  return standardNavigatorHints().at(button);
}

bool Navigator::editing() const {
  return table_.State() == storage::DataSetState::Edit || table_.State() == storage::DataSetState::Insert;
}

bool Navigator::enabled(NavigatorButton button) const {
  if (!table_.Active()) return false;
  const bool browsing = !editing();
  switch (button) {
    case NavigatorButton::First:
    case NavigatorButton::Prior: return browsing && !table_.Bof();
    case NavigatorButton::Next:
    case NavigatorButton::Last: return browsing && !table_.Eof();
    case NavigatorButton::Insert:
    case NavigatorButton::Refresh: return browsing && table_.CanModify();
    case NavigatorButton::Delete:
    case NavigatorButton::Edit: return browsing && !table_.IsEmpty() && table_.CanModify();
    case NavigatorButton::Post:
    case NavigatorButton::Cancel: return !browsing;
  }
  return false;
}

void Navigator::click(NavigatorButton button) {
  if (!enabled(button)) return;
  if (button == NavigatorButton::Post && checkBeforePost_) {
    if (const std::optional<QString> fault = checkBeforePost_()) {
      dialogs_.error(*fault);
      return;
    }
  }
  if (button == NavigatorButton::Delete && setup_.confirmDelete &&
      !dialogs_.ask(platform::DialogIcon::Confirmation, kDeleteRecordQuestion)) {
    return;
  }
  try {
    switch (button) {
      case NavigatorButton::First: table_.First(); break;
      case NavigatorButton::Prior: table_.Prior(); break;
      case NavigatorButton::Next: table_.Next(); break;
      case NavigatorButton::Last: table_.Last(); break;
      case NavigatorButton::Insert: table_.Insert(); break;
      case NavigatorButton::Delete: table_.Delete(); break;
      case NavigatorButton::Edit: table_.Edit(); break;
      case NavigatorButton::Post: table_.Post(); break;
      case NavigatorButton::Cancel: table_.Cancel(); break;
      case NavigatorButton::Refresh: table_.Refresh(); break;
    }
  } catch (const std::exception& failure) {
    dialogs_.error(QStringLiteral("Záznam se nepodařilo zpracovat:\r%1").arg(QString::fromUtf8(failure.what())));
  }
  changed();
}

}  // namespace zoren::records
