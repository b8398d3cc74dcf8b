#include "reports/document.h"

namespace zoren::reports {

TextStyle face(const QString& family, double points, bool bold, std::uint32_t colour) {
  TextStyle style;
  style.family = family;
  style.pointSize = points;
  style.bold = bold;
  style.colour = colour;
  return style;
}

TextStyle arial(double points, bool bold, std::uint32_t colour) {
  return face(QStringLiteral("Arial"), points, bold, colour);
}

Item moved(const Item& item, QPointF offset) {
  return std::visit(
      [offset](auto copy) -> Item {
        using T = decltype(copy);
        if constexpr (std::is_same_v<T, LineItem>) {
          copy.from += offset;
          copy.to += offset;
        } else {
          copy.rect.translate(offset);
        }
        return copy;
      },
      item);
}

}  // namespace zoren::reports
