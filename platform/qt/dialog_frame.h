// A dialog frame that the console draws itself: a caption bar with the window's title and, for a
// window that has one, a close button, inside a thin raised border. The window is frameless to
// the window manager, because a window manager decides for itself which caption buttons a frame it
// draws carries (openbox gives every titled window minimise and maximise, whatever the window asks
// for); minimising a modal window that way could hide the whole console behind it. Dragging the
// caption moves the window; the close button asks the window to close, as the frame's would.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace zoren::platform {

enum class CaptionButtons { None, Close };

class DialogFrame final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCaptionHeight = 22;
  static constexpr int kBorder = 3;

  // Frames the top-level `window` from now on (its other window flags stay); the frame is its
  // child and lives as long as it.
  static DialogFrame& install(QWidget& window, CaptionButtons buttons);

  [[nodiscard]] QString caption() const;
  [[nodiscard]] bool hasCloseButton() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  DialogFrame(QWidget& window, CaptionButtons buttons);
  void placeOnWindow();
  void paintBorder();

  QWidget& window_;
  QLabel* title_;
  QToolButton* close_ = nullptr;
  QPoint grabbedAt_;
};

}  // namespace zoren::platform
