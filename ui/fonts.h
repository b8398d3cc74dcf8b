// The console's faces, on screen and on paper alike: Arial, Arial Black and Arial Narrow, with
// the metric-compatible Liberation faces (fonts-liberation) standing in where those are missing,
// so that a text takes the same room everywhere. Needs a QGuiApplication; no widgets.
#pragma once

#include <QFont>

namespace zoren::ui {

// Registers the stand-in faces. Every face below registers them; so does the report renderer
// before it draws a page.
void installFontSubstitutes();

// Arial `pixels` high, plain or bold; 0 keeps the default size.
[[nodiscard]] QFont arial(int pixels = 0);
[[nodiscard]] QFont arialBold(int pixels = 0);

// Arial Black `pixels` high.
[[nodiscard]] QFont arialBlack(int pixels);

}  // namespace zoren::ui
