// The stop prompt `stopka` (`Tstopka`) on screen: a borderless window that stays on top, laid over
// the main window where the prompt's logic places it, with the headline `cosedeje`, the reason
// `duvod`, the actions `akce` in their colour, and the three ways on: "Chybné počítání"
// (`BitBtn2`, under a picture), continue (`LMDButton1`) and "coins are counted" (`LMDButton2`).
// It renders counting::Stopka and forwards the buttons to counting::Form1.
#pragma once

#include "platform/observable.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace zoren::counting {

class Form1;

class Tstopka final : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kHeadlinePixels = 21;
  static constexpr int kActionPixels = 27;

  // Renders the prompt of `counting` from now on; `counting` must outlive the window.
  explicit Tstopka(Form1& counting, QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void render();
  // The headline in its 21 pixels, or smaller where it would not fit between the side columns.
  void fitHeadline(int promptWidth);

  Form1& counting_;
  QLabel* cosedeje_;
  QLabel* duvod_;
  QLabel* akce_;
  platform::Subscription subscription_;
};

}  // namespace zoren::counting
