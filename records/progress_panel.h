// The main window's progress panel `Panel7`: hidden unless a table copy or the purge runs; a
// caption line `Label2` and a progress bar `ProgressBar1` from 0 to 100.
#pragma once

#include "platform/observable.h"

#include <QString>

namespace zoren::records {

class ProgressPanel : public platform::Observable {
 public:
  void show(const QString& caption) {
    visible_ = true;
    caption_ = caption;
    position_ = 0;
    changed();
  }
  void setPosition(int position) {
    if (position == position_) return;
    position_ = position;
    changed();
  }
  void hide() {
    visible_ = false;
    changed();
  }

  [[nodiscard]] bool visible() const { return visible_; }
  [[nodiscard]] const QString& caption() const { return caption_; }  // `Label2`
  [[nodiscard]] int position() const { return position_; }           // `ProgressBar1`

 private:
  bool visible_ = false;
  QString caption_ = QStringLiteral("Zálohuje se databáze do určeného adresáře");
  int position_ = 0;
};

}  // namespace zoren::records
