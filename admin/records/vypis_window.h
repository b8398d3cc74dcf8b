// The listing "Výpis databáze počítání" (`Vypis`, class `TVypis`) on screen: a modeless dialog
// without caption buttons, centred, with the tool bar (the navigator, "FILTR" `SpeedButton1`, the
// print button `SpeedButton2`, "EXPORT" `SpeedButton4`, "CSV" `exportCsv`, "Konec" `SpeedButton3`),
// the grid `DBGrid1` and the side panel with the current record and the figures `Label15` …
// `Label18` and `Label20`. It renders records::Vypis and tells it when it becomes active.
#pragma once

#include "platform/observable.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QToolButton;

namespace zoren::records {

class Vypis;

class TVypis final : public QDialog {
  Q_OBJECT
 public:
  explicit TVypis(Vypis& logic, QWidget* parent = nullptr);

 public slots:
  void reject() override;

 protected:
  bool event(QEvent* event) override;

 private:
  QWidget* createSidePanel();
  void render();

  Vypis& logic_;
  QToolButton* filtr_ = nullptr;
  QCheckBox* sifra_ = nullptr;
  std::array<QLabel*, 8> values_{};     // ZDROJ, DAT_PC, DAT_WORKER, PORIDIL, ZORENSUMA, BANKOVKY, INVENTURA, POZNAMKA
  std::array<QLabel*, 18> channels_{};  // H1…H6, P1…P6, CIDLOU…CIDLOZ
  std::array<QLabel*, 5> figures_{};    // Label15 … Label18, Label20
  platform::Subscription subscription_;
};

}  // namespace zoren::records
