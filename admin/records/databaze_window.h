// The workers window "Databáze pracovníků" (`databaze`, class `Tdatabaze`) on screen: a dialog
// with a close box, centred and modal, with `DBEdit1` "Jméno:", `DBEdit2` "Podpis:", the check box
// `DBCheckBox1` "Výpiska", the grid `DBGrid1`, the navigator `DBNavigator1` and "Tisk" (`BitBtn2`).
// It renders records::Databaze.
#pragma once

#include <QDialog>

namespace zoren::records {

class Databaze;

class Tdatabaze final : public QDialog {
  Q_OBJECT
 public:
  explicit Tdatabaze(Databaze& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Databaze& logic_;
};

}  // namespace zoren::records
