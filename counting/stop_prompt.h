// The stop prompt (`stopka`, class `Tstopka`): a borderless window laid over the main window after
// the machine stopped by itself, with a headline, the reason and the action per full hopper. This
// class holds what it shows and composes it from the stop state; the main window decides when it
// is shown and closed.
#pragma once

#include "counting/current_counting.h"
#include "counting/stop_state.h"
#include "platform/observable.h"

#include <QString>

namespace zoren::counting {

enum class ActionColour { Red, Blue };

// Where the main window's parts are on the screen, as the layout placed them.
struct ScreenGeometry {
  int screenHeight = 768;
  int countingPanelLeft = 0;  // the counting panel `panel`
  int countingPanelTop = 0;
};

class StopPrompt : public platform::Observable {
 public:
  static constexpr int kDesignHeight = 123;
  static constexpr int kDesignWidth = 608;
  // A fill below this asks to take the coins out; from it on, to send the rest through.
  static constexpr qint32 kRemoveBelow = 40;

  // Composes headline, reason, actions, colour, height and left edge from the stop state and the
  // counting (`composeStopPrompt`). The texts are set only where they differ from those shown.
  // Returns whether the full hoppers are to blink (always, unless the coins are counted out).
  bool compose(const StopState& stop, const CurrentCounting& counting, const ScreenGeometry& geometry);

  // Places the prompt vertically for the deferred stop: at the bottom of the screen for counted
  // out coins, otherwise just below the top of the counting panel.
  void placeVertically(const StopState& stop, const ScreenGeometry& geometry);

  void show();
  void hide();

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const QString& cosedeje() const { return headline_; }
  [[nodiscard]] const QString& duvod() const { return reason_; }
  [[nodiscard]] const QString& akce() const { return actions_; }
  [[nodiscard]] ActionColour akceColour() const { return actionColour_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int left() const { return left_; }
  [[nodiscard]] int top() const { return top_; }

 private:
  bool visible_ = false;
  QString headline_;
  QString reason_;
  QString actions_;
  ActionColour actionColour_ = ActionColour::Red;
  int height_ = kDesignHeight;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace zoren::counting
