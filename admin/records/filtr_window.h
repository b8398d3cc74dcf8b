// The filter window "Filtr" (`Filtr`, class `TFiltr`) on screen: a modal dialog without caption
// buttons, centred, with the choice `RadioGroup1`, the date pickers `oddata` and `dodata` each with
// its tick box, the worker list `CheckListBox1` under `CheckBox2` "Pracovníci:", the source list
// `CheckListBox2` under `CheckBox3` "Zdroj mincí:", their "vše" and "žádný" buttons, OK (`BitBtn1`)
// and "Storno" (`BitBtn2`). It renders records::Filtr.
#pragma once

#include "platform/observable.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateTimeEdit;
class QListWidget;
class QRadioButton;

namespace zoren::records {

class Filtr;

class TFiltr final : public QDialog {
  Q_OBJECT
 public:
  explicit TFiltr(Filtr& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 private:
  void render();

  Filtr& logic_;
  std::array<QRadioButton*, 3> radio_{};
  QCheckBox* oddataChecked_;
  QDateTimeEdit* oddata_;
  QCheckBox* dodataChecked_;
  QDateTimeEdit* dodata_;
  QCheckBox* checkBox2_;
  QListWidget* workers_;
  QCheckBox* checkBox3_;
  QListWidget* sources_;
  platform::Subscription subscription_;
};

}  // namespace zoren::records
