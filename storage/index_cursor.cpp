// Moving through an index on behalf of one dataset.
#include "storage/index_cursor.h"

#include <algorithm>
#include <limits>

namespace zoren::storage {

TIndexCursor::TIndexCursor(TIndexTree& tree) : tree_(tree) {
  tree_.first();
  remember();
}

void TIndexCursor::resync() {
  if (tree_.position().record != position_.record) tree_.goToPosition(position_);
}

void TIndexCursor::remember() { position_ = tree_.position(); }

bool TIndexCursor::next() {
  resync();
  const bool moved = tree_.next();
  remember();
  return moved;
}

bool TIndexCursor::prior() {
  resync();
  const bool moved = tree_.prior();
  remember();
  return moved;
}

void TIndexCursor::first() {
  tree_.first();
  remember();
}

void TIndexCursor::last() {
  tree_.last();
  remember();
}

std::int32_t TIndexCursor::recordNumber() {
  resync();
  return tree_.currentRecordNumber();
}

void TIndexCursor::gotoRecord(std::int32_t r) {
  tree_.goToRecordNumber(r);
  remember();
}

std::int32_t TIndexCursor::sequentialCount() {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(tree_.sequentialCount(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TIndexCursor::sequentialNumber() {
  resync();
  return tree_.position().sequence;
}

void TIndexCursor::setSequentialNumber(std::int32_t n) {
  tree_.setSequentialNumber(n);
  remember();
}

CursorPosition TIndexCursor::position() { return position_; }

void TIndexCursor::gotoPosition(CursorPosition target) {
  // Already there (a dataset returning to the row it stands on): no descent from the root.
  const CursorPosition here = tree_.position();
  if (target.record <= 0 || here.record != target.record || here.sequence != target.sequence) {
    tree_.goToPosition(target);
  }
  remember();
}

}  // namespace zoren::storage
