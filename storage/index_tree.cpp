// The index tree's algorithms over the page hooks of its store.
#include "storage/index_tree.h"

#include "storage/index_errors.h"
#include "storage/messages.h"

#include <algorithm>
#include <limits>

namespace zoren::storage {
namespace {

// Far more levels than any real index reaches (each new level needs the root full again); a
// deeper chain can only come from a damaged file.
constexpr std::size_t kMaxLevels = 64;
// Weights stop growing here so that sums of index × weight over every level cannot overflow
// (at most 64 levels, at most 63 entries per page).
constexpr std::int64_t kWeightCap = std::numeric_limits<std::int64_t>::max() / 8192;

std::int64_t weightAbove(std::int64_t below, int maxKeys) {
  const std::int64_t factor = maxKeys + 1;
  return below > kWeightCap / factor ? kWeightCap : below * factor;
}

std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

#define INDEX_CHECK(condition) check((condition), __LINE__)

TIndexTree::TIndexTree() { levels_.push_back(std::make_unique<TIndexPage>(header_.layout, 1)); }

TIndexTree::~TIndexTree() = default;

void TIndexTree::fail(std::string_view pattern, std::initializer_list<std::string_view> args) const {
  throw EIndexError(formatMessage(pattern, args));
}

void TIndexTree::check(bool condition, int line) const {
  if (!condition) fail(index_messages::kAssertion, {indexName(), toText(line)});
}

// ---- loading and writing pages ----

void TIndexTree::readChecked(TIndexPage& level, std::uint32_t page) {
  if (page < 1 || page > static_cast<std::uint32_t>(indexPageCount())) {
    fail(index_messages::kPageBeyondEnd, {indexName(), toText(page)});
  }
  level.clearBytes();
  readIndexPage(static_cast<std::int32_t>(page), level.buffer().first(kIndexPageSize));
  level.pageNumber = static_cast<std::int32_t>(page);
  level.noteStored();
  const auto keys = static_cast<std::uint32_t>(level.keyCount());
  if (keys > static_cast<std::uint32_t>(layout().maxKeys)) {
    fail(index_messages::kTooManyKeys, {indexName(), toText(page), toText(keys), toText(layout().maxKeys)});
  }
}

void TIndexTree::loadPage(TIndexPage& level, std::uint32_t page) {
  if (level.pageNumber == static_cast<std::int32_t>(page) && (bulk_ || pagesCurrent())) return;  // held
  flushPage(level);
  readChecked(level, page);
  if (level.looksLikeLeaf() != level.isLeafLevel()) {
    fail(index_messages::kWrongLevel, {indexName(), toText(page)});
  }
  if (level.isLeafLevel() && !level.isRoot() && level.keyCount() == 0) {
    fail(index_messages::kEmptyLeaf, {indexName(), toText(page)});
  }
}

void TIndexTree::loadBelow(TIndexPage& parent) {
  INDEX_CHECK(parent.below != nullptr && parent.index >= 0 && parent.index <= parent.lastValidIndex());
  const std::uint32_t child = parent.lowerPage(parent.index);
  if (child == 0) fail(index_messages::kWrongLevel, {indexName(), toText(parent.pageNumber)});
  loadPage(*parent.below, child);
}

void TIndexTree::storePage(TIndexPage& page) {
  page.changed = true;
  if (!bulk_) flushPage(page);
}

void TIndexTree::flushPage(TIndexPage& page) {
  if (!page.changed) return;
  writeIndexPage(page.pageNumber, page.pageBytes(),
                 pagesCurrent() ? page.storedBytes() : std::span<const std::uint8_t>{});
  page.changed = false;
  if (!bulk_) page.noteStored();
}

void TIndexTree::beginBulk() { bulk_ = true; }

void TIndexTree::endBulk() {
  bulk_ = false;
  for (const auto& level : levels_) flushPage(*level);
}

std::int32_t TIndexTree::allocatePage() {
  // A header whose counter lags behind the file must not hand out a page in use, and one far
  // beyond the file must not make the file grow by its number.
  const auto pages = static_cast<std::uint32_t>(indexPageCount());
  if (header_.lastPage > pages + 1) fail(index_messages::kPageBeyondEnd, {indexName(), toText(header_.lastPage)});
  const std::uint32_t used = std::max(header_.lastPage, pages);
  if (used >= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    fail(index_messages::kFileTooLarge, {indexName()});
  }
  header_.lastPage = used + 1;
  writeIndexHeader(header_);
  return static_cast<std::int32_t>(header_.lastPage);
}

void TIndexTree::computeWeights() {
  std::int64_t weight = 1;
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
    (*level)->weight = weight;
    weight = weightAbove(weight, layout().maxKeys);
  }
}

void TIndexTree::loadTree(const TIndexHeader& header) {
  header_ = header;
  levels_.clear();
  std::vector<std::uint32_t> path;
  std::uint32_t page = header_.rootPage;
  for (;;) {
    if (levels_.size() >= kMaxLevels)
      fail(index_messages::kTooDeep, {indexName(), toText(static_cast<long long>(kMaxLevels))});
    if (std::find(path.begin(), path.end(), page) != path.end()) {
      fail(index_messages::kPointsBack, {indexName(), toText(page)});
    }
    auto level = std::make_unique<TIndexPage>(layout(), 1);
    readChecked(*level, page);
    path.push_back(page);
    if (!levels_.empty()) {
      level->above = levels_.back().get();
      levels_.back()->below = level.get();
    }
    const bool leafPage = level->looksLikeLeaf();
    levels_.push_back(std::move(level));
    if (leafPage) break;
    page = levels_.back()->lowerPage(0);
  }
  if (levels_.size() > 1 && leaf().keyCount() == 0) {
    fail(index_messages::kEmptyLeaf, {indexName(), toText(leaf().pageNumber)});
  }
  computeWeights();
  first();
}

void TIndexTree::resetTree(const TIndexHeader& header) {
  header_ = header;
  header_.rootPage = 1;
  header_.lastPage = 1;
  levels_.clear();
  levels_.push_back(std::make_unique<TIndexPage>(layout(), 1));
  root().pageNumber = 1;
  root().index = -1;
  writeIndexHeader(header_);
  storePage(root());
}

// ---- finding and inserting ----

void TIndexTree::findPlace(const std::uint8_t* key, std::uint32_t record, Search search) {
  walkDirection_ = Direction::None;
  TIndexPage* page = &root();
  for (;;) {
    const int k = page->keyCount();
    int i = 0;
    if (page->isLeafLevel()) {
      for (; i < k; ++i) {
        const int order = compareIndexKeys(layout(), key, page->key(i));
        if (order < 0) break;
        if (order == 0 && (search == Search::FirstEqual || page->recordNumber(i) >= record)) break;
      }
      page->index = i;
      return;
    }
    for (; i < k; ++i) {
      const int order = compareIndexKeys(layout(), key, page->key(i));
      if (order < 0 || (order == 0 && search == Search::FirstEqual)) break;
    }
    page->index = i;
    loadBelow(*page);
    page = page->below;
  }
}

void TIndexTree::insertEntry(std::int32_t record, std::span<const std::uint8_t> key) {
  if (layout().keyLength == 0) return;
  INDEX_CHECK(key.size() == static_cast<std::size_t>(layout().keyLength) && record > 0);
  const auto recordNumber = static_cast<std::uint32_t>(record);
  findPlace(key.data(), recordNumber, Search::ForEntry);
  insertAt(leaf(), leaf().index, 0, recordNumber, key.data());
  INDEX_CHECK(leaf().recordNumber(leaf().index) == recordNumber);
}

void TIndexTree::insertAt(TIndexPage& page, int at, std::uint32_t lower, std::uint32_t record,
                          const std::uint8_t* key) {
  INDEX_CHECK(at >= 0 && at <= page.keyCount());
  if (page.keyCount() < layout().maxKeys) {
    page.openGap(at);
    page.setEntry(at, lower, record, key);
    page.index = at;
    storePage(page);
    return;
  }
  splitAndInsert(page, at, lower, record, key);
}

// Splits the full page at the insertion point (clamped so both halves keep at least two
// keys): ascending keys then leave the pages full instead of half empty.
//
// The new entry goes into the page first (its buffer holds one entry beyond a full page), so
// both halves are whole when written. Outside bulk work they go to new pages and the old page is
// left as it was: the file's tree changes only when the parent is written naming the two halves
// in place of the old page (or, when the parent splits too, further up, by the same rule), so a
// crash leaves either the old tree or the new one. The old page stays in the file unreferenced,
// as a removed page does.
void TIndexTree::splitAndInsert(TIndexPage& page, int at, std::uint32_t lower, std::uint32_t record,
                                const std::uint8_t* key) {
  if (page.isRoot()) growNewRoot();
  TIndexPage& parent = *page.above;
  INDEX_CHECK(parent.lowerPage(parent.index) == static_cast<std::uint32_t>(page.pageNumber));

  const int split = std::clamp(at, 2, page.keyCount() - 2);
  page.openGap(at);
  page.setEntry(at, lower, record, key);
  const int lowerCount = at < split ? split + 1 : split;
  TIndexPage lowerHalf(layout(), page.weight);
  lowerHalf.takeLeadingEntries(page, lowerCount, page.isLeafLevel() ? lowerCount : lowerCount - 1);
  lowerHalf.pageNumber = allocatePage();
  storePage(lowerHalf);
  flushPage(lowerHalf);  // a scratch object: written now even while writes are deferred
  page.dropLeadingEntries(lowerCount);
  if (!bulk_) {
    page.pageNumber = allocatePage();
    parent.setLowerPage(parent.index, static_cast<std::uint32_t>(page.pageNumber));  // written below
  }
  storePage(page);

  // The new page's highest key: its last key on a leaf, the key bytes of its last entry above.
  const IndexKey highest(lowerHalf.key(lowerCount - 1), lowerHalf.key(lowerCount - 1) + layout().keyLength);
  insertAt(parent, parent.index, static_cast<std::uint32_t>(lowerHalf.pageNumber), 0, highest.data());
  // parent.index now names the new page; the old page's entry follows it on the same page.
  if (at < lowerCount) {
    flushPage(page);
    page.swapContent(lowerHalf);
    page.index = at;
  } else {
    ++parent.index;
    page.index = at - lowerCount;
  }
}

void TIndexTree::growNewRoot() {
  TIndexPage& oldRoot = root();
  auto level = std::make_unique<TIndexPage>(layout(), weightAbove(oldRoot.weight, layout().maxKeys));
  level->pageNumber = allocatePage();
  // Storing into the only (pointer) entry of a new root passes no key on: there is no page above.
  level->setLowerPage(0, static_cast<std::uint32_t>(oldRoot.pageNumber));
  level->index = 0;
  level->below = &oldRoot;
  oldRoot.above = level.get();
  levels_.insert(levels_.begin(), std::move(level));
  storePage(root());
  header_.rootPage = static_cast<std::uint32_t>(root().pageNumber);
  writeIndexHeader(header_);
}

// ---- removing ----

void TIndexTree::removeEntry(std::int32_t record, std::span<const std::uint8_t> key) {
  if (layout().keyLength == 0) return;
  INDEX_CHECK(key.size() == static_cast<std::size_t>(layout().keyLength));
  // Entries with equal keys may lie on several leaves: start at the first of them and search.
  findPlace(key.data(), 0, Search::FirstEqual);
  for (bool onEntry = leaf().index < leaf().keyCount() || next(); onEntry; onEntry = next()) {
    const TIndexPage& here = leaf();
    if (compareIndexKeys(layout(), key.data(), here.key(here.index)) != 0) break;
    if (here.recordNumber(here.index) == static_cast<std::uint32_t>(record)) {
      removeCurrent(leaf());
      walkDirection_ = Direction::None;
      return;
    }
  }
  fail(index_messages::kMissingEntry, {indexName(), toText(record)});
}

void TIndexTree::removeCurrent(TIndexPage& page) {
  const int i = page.index;
  const int k = page.keyCount();
  const int lastValid = page.lastValidIndex();
  INDEX_CHECK(i >= 0 && i <= lastValid);
  const bool emptied = page.isLeafLevel() ? k == 1 : k == 0;

  if (emptied && !page.isRoot()) {
    // The page leaves the tree; it stays in the file unreferenced and unchanged, so the file's
    // tree has no empty leaf while the page above still names it.
    if (page.isLeafLevel()) page.closeGap(i);
    page.pageNumber = 0;  // no longer the stored page: never taken for it
    removeCurrent(*page.above);
    return;
  }
  if (emptied && !page.isLeafLevel()) {
    collapseToEmptyRoot();
    return;
  }

  if (page.isLeafLevel() || i < k) {
    page.closeGap(i);
  } else {
    page.setKeyCount(k - 1);  // the pointer entry goes; entry k - 1 becomes the pointer
  }
  // The page first, then the keys above: in between, a key above is still the removed one, which
  // keeps the order of the file's tree.
  storePage(page);
  if (i == lastValid && page.lastValidIndex() >= 0) {
    page.index = page.lastValidIndex();
    passKeyUp(page, page.key(page.index));
  }
}

// Stores key as page's key in the page above, carried further up while a page is reached
// through the pointer entry of the page above it.
void TIndexTree::passKeyUp(TIndexPage& page, const std::uint8_t* key) {
  const IndexKey highest(key, key + layout().keyLength);
  const TIndexPage* child = &page;
  for (TIndexPage* parent = page.above; parent != nullptr; parent = parent->above) {
    INDEX_CHECK(parent->lowerPage(parent->index) == static_cast<std::uint32_t>(child->pageNumber));
    if (parent->index < parent->keyCount()) {
      parent->setKey(parent->index, highest.data());
      storePage(*parent);
      return;
    }
    child = parent;
  }
}

// The root lost its last child: it becomes an empty root leaf again.
void TIndexTree::collapseToEmptyRoot() {
  levels_.resize(1);
  root().below = nullptr;
  root().clearBytes();
  root().index = -1;
  root().weight = 1;
  storePage(root());
}

void TIndexTree::moveEntry(std::int32_t record, std::span<const std::uint8_t> oldKey,
                           std::span<const std::uint8_t> newKey) {
  if (layout().keyLength == 0 || std::ranges::equal(oldKey, newKey)) return;
  removeEntry(record, oldKey);
  insertEntry(record, newKey);
}

// ---- walking ----

void TIndexTree::first() {
  walkDirection_ = Direction::None;
  for (TIndexPage* page = &root();; page = page->below) {
    if (page->isLeafLevel()) {
      page->index = -1;
      return;
    }
    page->index = 0;
    loadBelow(*page);
  }
}

void TIndexTree::last() {
  walkDirection_ = Direction::None;
  for (TIndexPage* page = &root();; page = page->below) {
    if (page->isLeafLevel()) {
      page->index = page->keyCount();
      return;
    }
    page->index = page->lastValidIndex();
    loadBelow(*page);
  }
}

void TIndexTree::countStep(Direction direction) {
  if (direction != walkDirection_) {
    walkDirection_ = direction;
    walkSteps_ = 0;
  }
  // No tree in this file holds more entries than its pages have room for.
  const std::int64_t limit = std::int64_t{indexPageCount()} * layout().maxKeys + 2;
  if (++walkSteps_ > limit) fail(index_messages::kEndlessWalk, {indexName()});
}

bool TIndexTree::stepForward(TIndexPage& page) {
  if (page.index < page.lastValidIndex()) {
    ++page.index;
    return true;
  }
  if (page.isRoot() || !stepForward(*page.above)) return false;
  loadBelow(*page.above);
  page.index = 0;
  return true;
}

bool TIndexTree::stepBack(TIndexPage& page) {
  if (page.index > 0 && page.lastValidIndex() >= 0) {
    page.index = std::min(page.index - 1, page.lastValidIndex());
    return true;
  }
  if (page.isRoot() || !stepBack(*page.above)) return false;
  loadBelow(*page.above);
  page.index = page.lastValidIndex();
  return true;
}

bool TIndexTree::next() {
  countStep(Direction::Forward);
  if (stepForward(leaf())) return true;
  leaf().index = leaf().keyCount();
  return false;
}

bool TIndexTree::prior() {
  countStep(Direction::Backward);
  if (stepBack(leaf())) return true;
  leaf().index = -1;
  return false;
}

std::int32_t TIndexTree::currentRecordNumber() const {
  const TIndexPage& page = leaf();
  if (page.index < 0 || page.index >= page.keyCount()) return -1;
  const std::uint32_t record = page.recordNumber(page.index);
  return record > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
             ? -1
             : static_cast<std::int32_t>(record);
}

std::span<const std::uint8_t> TIndexTree::currentKey() const {
  INDEX_CHECK(leaf().index >= 0 && leaf().index < leaf().keyCount());
  return {leaf().key(leaf().index), static_cast<std::size_t>(layout().keyLength)};
}

CursorPosition TIndexTree::position() const {
  const TIndexPage& page = leaf();
  if (page.index < 0) return {-1, 0};
  if (page.index >= page.keyCount()) return {-1, kAfterLastRecord};
  std::int64_t rank = 0;
  for (const auto& level : levels_) rank += level->index * level->weight;
  return {clampToInt32(rank), currentRecordNumber()};
}

void TIndexTree::descendByWeights(std::int64_t n, bool clamp, bool& reached) {
  reached = false;
  std::int64_t rest = n;
  for (TIndexPage* page = &root();; page = page->below) {
    std::int64_t at = rest / page->weight;
    rest %= page->weight;
    if (at > page->lastValidIndex()) {
      if (!clamp) return;
      at = std::max(page->lastValidIndex(), 0);
    }
    page->index = static_cast<int>(at);
    if (page->isLeafLevel()) {
      reached = true;
      return;
    }
    if (page->lowerPage(page->index) == 0) return;
    loadBelow(*page);
  }
}

void TIndexTree::goToPosition(CursorPosition target) {
  if (target.record <= 0) {
    first();
    return;
  }
  if (target.record == kAfterLastRecord) {
    last();
    return;
  }
  walkDirection_ = Direction::None;
  bool reached = false;
  if (target.sequence >= 0) descendByWeights(target.sequence, false, reached);
  if (!reached || currentRecordNumber() != target.record) goToRecordNumber(target.record);
}

std::int64_t TIndexTree::countEntries() {
  std::int64_t entries = 0;
  first();
  while (next()) ++entries;
  return entries;
}

bool TIndexTree::goToRecordNumber(std::int32_t record) {
  if (record > 0 && currentRecordNumber() == record) return true;  // there already (an entry just added)
  first();
  while (next()) {
    if (currentRecordNumber() == record) return true;
  }
  return false;
}

std::int64_t TIndexTree::sequentialCount() const {
  return std::int64_t{std::max(root().lastValidIndex(), 0)} * root().weight;
}

void TIndexTree::setSequentialNumber(std::int64_t n) {
  walkDirection_ = Direction::None;
  bool reached = false;
  descendByWeights(std::max<std::int64_t>(n, 0), true, reached);
}

}  // namespace zoren::storage
