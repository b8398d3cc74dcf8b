// Message boxes of the program: QMessageBox with Czech titles and button captions.
#pragma once

#include "platform/dialogs.h"

namespace zoren::platform {

class QtDialogs final : public Dialogs {
 public:
  DialogAnswer show(DialogIcon icon, const QString& text, DialogButtons buttons) override;
};

}  // namespace zoren::platform
