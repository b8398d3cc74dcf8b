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
  int countingPanelWidth = 0;  // 0: not known, the prompt keeps its design width
};

class Stopka : public platform::Observable {
 public:
  static constexpr int kDesignHeight = 123;
  static constexpr int kDesignWidth = 608;
  // A fill below this asks to take the coins out; from it on, to send the rest through.
  static constexpr qint32 kRemoveBelow = 40;

  // Composes headline, reason, actions, colour, height and left edge from the stop state and the
  // counting (`composeStopPrompt`). The texts are set only where they differ from those shown.
  // A stop with no reason recorded (the operator's own stop, a report without a reason letter)
  // gets the neutral "MOTOR ZASTAVEN" rather than a full hopper that is not there.
  // Returns whether the full hoppers are to blink (always, unless the coins are counted out).
  bool compose(const StopState& stop, const CurrentCounting& counting, const ScreenGeometry& geometry);

  // Places the prompt vertically for the deferred stop: at the bottom of the screen for counted
  // out coins, and when the source picker at the top of the counting panel must stay free (no
  // source is selected, so the operator has to pick one before saving or going on); otherwise
  // just below the top of the counting panel.
  void placeVertically(const StopState& stop, const ScreenGeometry& geometry, bool keepSourcePickerFree = false);

  void show();
  void hide();

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const QString& cosedeje() const { return headline_; }
  [[nodiscard]] const QString& duvod() const { return reason_; }
  [[nodiscard]] const QString& akce() const { return actions_; }
  [[nodiscard]] ActionColour akceColour() const { return actionColour_; }
  [[nodiscard]] int height() const { return height_; }
  // As wide as the counting panel less 10 pixels on either side (at least the design width), so
  // that it covers the panel's buttons whole instead of leaving a piece of one beside it.
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int left() const { return left_; }
  [[nodiscard]] int top() const { return top_; }

 private:
  bool visible_ = false;
  QString headline_;
  QString reason_;
  QString actions_;
  ActionColour actionColour_ = ActionColour::Red;
  int height_ = kDesignHeight;
  int width_ = kDesignWidth;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace zoren::counting
