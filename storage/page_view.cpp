// Pages copied out of a mapping of a paged file.
#include "storage/page_view.h"

#include <algorithm>
#include <limits>

namespace zoren::storage {
namespace {

// Pages of layout that lie wholly within the first length bytes.
std::int32_t pagesWithin(std::uint64_t length, TPageView::Layout layout) {
  if (length <= layout.headerLength || layout.pageLength == 0) return 0;
  return static_cast<std::int32_t>(std::min<std::uint64_t>((length - layout.headerLength) / layout.pageLength,
                                                           std::numeric_limits<std::int32_t>::max()));
}

// How many pages ahead of the one being copied the read-ahead asks the memory for.
constexpr std::size_t kPrefetchDistance = 4;
constexpr std::size_t kCacheLine = 64;

}  // namespace

bool TPageView::read(File& file, Layout layout, std::uint64_t changes, std::int32_t n, std::span<std::uint8_t> buffer,
                     std::span<const std::int32_t> upcoming) {
  const std::uint8_t* page = fromAhead(changes, n);
  if (page == nullptr) {
    if (!reaches(file, layout, changes, n, upcoming.empty() ? 1 : kAhead)) return false;
    if (upcoming.empty()) {
      page = pageAt(layout, n);
      countCopied(layout, 1);
    } else {
      readAhead(layout, changes, n, upcoming);
      page = fromAhead(changes, n);
    }
  }
  std::copy(page, page + layout.pageLength, buffer.begin());
  return true;
}

const std::uint8_t* TPageView::fromAhead(std::uint64_t changes, std::int32_t n) {
  if (aheadNext_ >= aheadPages_.size() || aheadPages_[aheadNext_] != n || aheadChanges_ != changes) return nullptr;
  const std::size_t length = aheadBytes_.size() / aheadPages_.size();
  return aheadBytes_.data() + aheadNext_++ * length;
}

bool TPageView::reaches(File& file, Layout layout, std::uint64_t changes, std::int32_t n, std::size_t pages) {
  if (unmappable_ || n < 1) return false;
  readsSinceCheck_ += static_cast<std::uint32_t>(pages);
  if (!view_) {
    map(file, layout, changes);
  } else if (changes != changes_ || n > count_ || readsSinceCheck_ >= kSizeCheckReads) {
    if (n > count_ && n <= confirmSize(file, layout, changes)) map(file, layout, changes);
  }
  return view_ != nullptr && n <= count_;
}

void TPageView::countCopied(Layout layout, std::size_t pages) {
  if (readsBeforePrepare_ == 0) return;
  readsBeforePrepare_ -= static_cast<std::uint32_t>(std::min<std::size_t>(pages, readsBeforePrepare_));
  if (readsBeforePrepare_ == 0) {
    view_->prepare(layout.headerLength + static_cast<std::uint64_t>(count_) * layout.pageLength);
  }
}

std::int32_t TPageView::confirmSize(File& file, Layout layout, std::uint64_t changes) {
  const std::int32_t inFile = pagesWithin(file.size(), layout);
  count_ = std::min(inFile, pagesWithin(view_->bytes().size(), layout));
  changes_ = changes;
  readsSinceCheck_ = 0;
  return inFile;
}

// Maps the file's whole pages and room for an eighth more: pages appended later are served
// without mapping again once the file's size is confirmed to hold them.
void TPageView::map(File& file, Layout layout, std::uint64_t changes) {
  view_.reset();
  count_ = 0;
  const std::int32_t pages = pagesWithin(file.size(), layout);
  if (pages == 0) return;
  const std::uint64_t used = layout.headerLength + static_cast<std::uint64_t>(pages) * layout.pageLength;
  view_ = file.view(used + used / 8 + layout.pageLength);
  if (!view_) {
    unmappable_ = true;
    return;
  }
  count_ = pages;
  changes_ = changes;
  readsSinceCheck_ = 0;
  readsBeforePrepare_ = kPrepareAfterReads;
}

const std::uint8_t* TPageView::pageAt(Layout layout, std::int32_t n) const {
  return view_->bytes().data() + layout.headerLength + static_cast<std::uint64_t>(n - 1) * layout.pageLength;
}

void TPageView::readAhead(Layout layout, std::uint64_t changes, std::int32_t n,
                          std::span<const std::int32_t> upcoming) {
  aheadPages_.clear();
  aheadPages_.push_back(n);
  for (const std::int32_t r : upcoming) {
    if (aheadPages_.size() == kAhead || r < 1 || r > count_) break;
    aheadPages_.push_back(r);
  }
  const auto length = static_cast<std::size_t>(layout.pageLength);
  aheadBytes_.resize(aheadPages_.size() * length);
  for (std::size_t i = 0; i < aheadPages_.size(); ++i) {
    if (i + kPrefetchDistance < aheadPages_.size()) {
      const std::uint8_t* later = pageAt(layout, aheadPages_[i + kPrefetchDistance]);
      for (std::size_t at = 0; at < length; at += kCacheLine) __builtin_prefetch(later + at);
    }
    const std::uint8_t* page = pageAt(layout, aheadPages_[i]);
    std::copy(page, page + length, aheadBytes_.begin() + static_cast<std::ptrdiff_t>(i * length));
  }
  aheadNext_ = 0;
  aheadChanges_ = changes;
  countCopied(layout, aheadPages_.size());
}

void TPageView::release() {
  view_.reset();
  count_ = 0;
  aheadPages_.clear();
  aheadNext_ = 0;
}

}  // namespace zoren::storage
