// The splash window (`TSplashForm`): a borderless maximised window with one picture of ours
// stretched over it, shown before the other windows are created and hidden for good once the main
// window becomes active.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace zoren::shell {

class TSplashForm final : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);
  // Hides this window as soon as `mainWindow` becomes the active window.
  void hideWhenActive(QWidget& mainWindow);
  [[nodiscard]] const QPixmap& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPixmap picture_;
  QWidget* mainWindow_ = nullptr;
};

}  // namespace zoren::shell
