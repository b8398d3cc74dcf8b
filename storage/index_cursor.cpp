// Moving through an index on behalf of one dataset.
#include "storage/index_cursor.h"

#include "storage/messages.h"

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

void TIndexCursor::dropAhead() {
  ahead_.clear();
  aheadRecords_.clear();
  taken_ = 0;
}

// A damaged page met ahead is left for the step that reaches it, which meets it again and fails
// there: the rows before it are walked as they were without reading ahead.
void TIndexCursor::findAhead() {
  dropAhead();
  aheadChanges_ = tree_.storeChanges();
  try {
    while (ahead_.size() < kAhead && tree_.next()) {
      ahead_.push_back(tree_.position());
      aheadRecords_.push_back(ahead_.back().record);
    }
  } catch (const StorageError&) {
    // See above.
  }
}

bool TIndexCursor::next() {
  if (aheadHolds() && taken_ < ahead_.size()) {
    position_ = ahead_[taken_++];
    return true;
  }
  dropAhead();
  resync();
  const bool moved = tree_.next();
  remember();
  if (moved) findAhead();
  return moved;
}

bool TIndexCursor::prior() {
  dropAhead();
  resync();
  const bool moved = tree_.prior();
  remember();
  return moved;
}

void TIndexCursor::first() {
  dropAhead();
  tree_.first();
  remember();
}

void TIndexCursor::last() {
  dropAhead();
  tree_.last();
  remember();
}

std::int32_t TIndexCursor::recordNumber() {
  if (aheadHolds()) return position_.record;  // an entry the tree has stepped past
  resync();
  return tree_.currentRecordNumber();
}

void TIndexCursor::gotoRecord(std::int32_t r) {
  dropAhead();
  tree_.goToRecordNumber(r);
  remember();
}

std::int32_t TIndexCursor::sequentialCount() {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(tree_.sequentialCount(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t TIndexCursor::sequentialNumber() {
  if (aheadHolds()) return position_.sequence;
  dropAhead();
  resync();
  return tree_.position().sequence;
}

void TIndexCursor::setSequentialNumber(std::int32_t n) {
  dropAhead();
  tree_.setSequentialNumber(n);
  remember();
}

CursorPosition TIndexCursor::position() { return position_; }

void TIndexCursor::gotoPosition(CursorPosition target) {
  // Already there (a dataset returning to the row it stands on): no descent from the root, and
  // the entries found ahead still follow.
  if (target == position_ && aheadHolds()) return;
  dropAhead();
  const CursorPosition here = tree_.position();
  if (target.record <= 0 || here.record != target.record || here.sequence != target.sequence) {
    tree_.goToPosition(target);
  }
  remember();
}

std::span<const std::int32_t> TIndexCursor::recordsAhead() {
  if (!aheadHolds()) return {};
  return std::span<const std::int32_t>(aheadRecords_).subspan(taken_);
}

}  // namespace zoren::storage
