// The coin sources window "Zdroje mincí" (`zdroje`, class `Tzdroje`) on screen: a dialog with a
// close box, centred and modal, with the edits `DBEdit4`, `DBEdit2`, `DBEdit1`, `DBEdit3`, the grid
// `DBGrid1`, the navigator `DBNavigator1` and "Tisk" (`SpeedButton3`). It renders records::Zdroje.
#pragma once

#include <QDialog>

namespace zoren::records {

class Zdroje;

class Tzdroje final : public QDialog {
  Q_OBJECT
 public:
  explicit Tzdroje(Zdroje& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Zdroje& logic_;
};

}  // namespace zoren::records
