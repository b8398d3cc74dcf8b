#include "ui/fonts.h"

namespace zoren::ui {
namespace {

QFont face(const QString& family, int pixels, QFont::Weight weight) {
  installFontSubstitutes();
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(weight);
  if (pixels > 0) font.setPixelSize(pixels);
  return font;
}

}  // namespace

void installFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"));
  QFont::insertSubstitution(QStringLiteral("Arial Black"), QStringLiteral("Liberation Sans"));
}

QFont arial(int pixels) { return face(QStringLiteral("Arial"), pixels, QFont::Normal); }

QFont arialBold(int pixels) { return face(QStringLiteral("Arial"), pixels, QFont::Bold); }

QFont arialBlack(int pixels) { return face(QStringLiteral("Arial Black"), pixels, QFont::Black); }

}  // namespace zoren::ui
