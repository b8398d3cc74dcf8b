#include "reports/document.h"

namespace zoren::reports {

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
