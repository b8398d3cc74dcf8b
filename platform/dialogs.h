// Modal message boxes: an icon, a text and fixed buttons. They are modal but keep the event loop
// running, so timers and received lines go on while one is open. Texts break their lines with
// "\r", as the console's messages are written; the renderer turns that into its own line break.
#pragma once

#include <QString>

namespace zoren::platform {

enum class DialogIcon { Information, Warning, Error, Confirmation };
enum class DialogButtons { Ok, YesNo };
enum class DialogAnswer { Ok, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Shows the message and returns the operator's answer once the box is closed. Closing a Yes/No
  // box any other way answers No.
  virtual DialogAnswer show(DialogIcon icon, const QString& text, DialogButtons buttons) = 0;

  DialogAnswer inform(const QString& text) { return show(DialogIcon::Information, text, DialogButtons::Ok); }
  DialogAnswer warn(const QString& text) { return show(DialogIcon::Warning, text, DialogButtons::Ok); }
  DialogAnswer error(const QString& text) { return show(DialogIcon::Error, text, DialogButtons::Ok); }
  bool ask(DialogIcon icon, const QString& text) { return show(icon, text, DialogButtons::YesNo) == DialogAnswer::Yes; }
};

}  // namespace zoren::platform
