// What the console's Qt windows share: their faces (ui/fonts.h), texts as the windows give them
// (a "\r\n" or a lone "\r" breaks the line), a window placed in the middle of its screen, a window
// shown or hidden the way its logic's `visible` says, and a subscription kept as long as its
// window. Only Qt windows include this.
#pragma once

#include "platform/observable.h"
#include "ui/fonts.h"

#include <QString>

class QObject;
class QWidget;

namespace zoren::ui {

// `text` with every "\r\n" and every lone "\r" turned into "\n".
[[nodiscard]] QString shownText(const QString& text);

// Moves the top-level `window` so that its frame sits in the middle of the screen it is on
// (the primary screen when it is on none yet).
void centreOnScreen(QWidget& window);

enum class Modality { Modeless, ApplicationModal };

// Brings the window's visibility in line with its logic's: a hidden window that should be
// visible is shown (application-modal when asked), raised and activated; a shown window that
// should be hidden is hidden. Returns true when the window has just been shown, so the caller
// can place it before the first paint.
bool followVisibility(QWidget& window, bool visible, Modality modality);

// Keeps `subscription` until `window` is destroyed: for a subscription that code outside the
// window's class makes for it.
void keepWhileAlive(QObject& window, platform::Subscription subscription);

}  // namespace zoren::ui
