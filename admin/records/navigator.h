// The navigator of the records windows (`DBNavigator1`, `DBNavigator`): buttons over a table that
// move through it and edit it. Which buttons a window has, their hints and whether deleting asks
// first are the window's; what each does and when it is enabled are the same everywhere:
//
//   | button   | does                          | enabled                                   |
//   |----------|-------------------------------|-------------------------------------------|
//   | First    | first record                  | browsing, not at the first record         |
//   | Prior    | one back                      | browsing, not at the first record         |
//   | Next     | one on                        | browsing, not at the last record          |
//   | Last     | last record                   | browsing, not at the last record          |
//   | Insert   | a new record                  | browsing                                  |
//   | Delete   | deletes the current record    | browsing and a record is shown            |
//   | Edit     | edit state                    | browsing and a record is shown            |
//   | Post     | saves the record              | editing or inserting                      |
//   | Cancel   | drops the changes             | editing or inserting                      |
//   | Refresh  | reads the record again        | browsing                                  |
//
// Saving is refused while a bound control holds a value its field cannot hold (the message names
// the field); the record then stays in edit state. Errors of the table (a full disk) are shown and
// leave the record as it was before the button.
#pragma once

#include "platform/observable.h"
#include "storage/dataset.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zoren::platform {
class Dialogs;
}

namespace zoren::records {

enum class NavigatorButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

inline const QString kDeleteRecordQuestion = QStringLiteral("Smazat záznam?");

struct NavigatorSetup {
  std::vector<NavigatorButton> buttons;
  std::map<NavigatorButton, QString> hints;
  bool confirmDelete = true;
};

// The hints of a navigator that names none of its own.
std::map<NavigatorButton, QString> standardNavigatorHints();

class Navigator : public platform::Observable, private storage::DataSetObserver {
 public:
  // `checkBeforePost` names the first bound value that its field cannot hold, if any.
  Navigator(storage::TDataSet& table, platform::Dialogs& dialogs, NavigatorSetup setup,
            std::function<std::optional<QString>()> checkBeforePost = {});
  ~Navigator() override;
  Navigator(const Navigator&) = delete;
  Navigator& operator=(const Navigator&) = delete;

  [[nodiscard]] const std::vector<NavigatorButton>& buttons() const { return setup_.buttons; }
  [[nodiscard]] QString hint(NavigatorButton button) const;
  [[nodiscard]] bool enabled(NavigatorButton button) const;
  // A click on the button; does nothing while it is disabled.
  void click(NavigatorButton button);

 private:
  void dataSetChanged() override { changed(); }
  void dataSetScrolled() override { changed(); }
  void stateChanged() override { changed(); }
  bool editing() const;

  storage::TDataSet& table_;
  platform::Dialogs& dialogs_;
  NavigatorSetup setup_;
  std::function<std::optional<QString>()> checkBeforePost_;
};

}  // namespace zoren::records
