// The corrections window "Opravy" (`Opravenka`, class `TOpravenka`) on screen: a sizeable modal
// window with a close box, centred: the red warning, the navigator `DBNavigator` with all its
// buttons, the bound editors captioned with their field names, "Konec" (`Button2`), and the teal
// purge panel with `dodata` and "Smazat" (`Button1`). It renders records::Opravenka.
#pragma once

#include "platform/observable.h"

#include <QDialog>

class QDateTimeEdit;

namespace zoren::records {

class Opravenka;

class TOpravenka final : public QDialog {
  Q_OBJECT
 public:
  explicit TOpravenka(Opravenka& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* createPurgePanel();
  void render();

  Opravenka& logic_;
  QDateTimeEdit* dodata_ = nullptr;
  platform::Subscription subscription_;
};

}  // namespace zoren::records
