// Where the main window's parts go on a screen of a given size: the counting panel `panel` keeps
// its size and is centred; the six hopper panels share the screen's width below it, `Panel1`
// (channel Z) at the left to `Panel6` (channel U) at the right.
#pragma once

#include <QRect>
#include <QSize>

#include <array>

namespace zoren::shell {

struct ScreenLayout {
  QRect countingPanel;                // `panel`
  std::array<QRect, 6> hopperPanels;  // `Panel1` … `Panel6`
};

// The counting panel as designed: its size and its distance from the top of the client area.
inline constexpr QSize kCountingPanelSize{760, 330};
inline constexpr int kCountingPanelTop = 8;

inline ScreenLayout layoutFor(QSize screen) {
  ScreenLayout layout;
  const int left = static_cast<int>(screen.width() / 2.0 - kCountingPanelSize.width() / 2.0);
  layout.countingPanel = QRect(QPoint(left, kCountingPanelTop), kCountingPanelSize);
  const int top = layout.countingPanel.top() + layout.countingPanel.height() + 3;
  const int height = screen.height() - top - 30;
  const int width = screen.width() / 6;
  for (int k = 0; k < 6; ++k) layout.hopperPanels[static_cast<std::size_t>(k)] = QRect(k * width, top, width, height);
  return layout;
}

}  // namespace zoren::shell
