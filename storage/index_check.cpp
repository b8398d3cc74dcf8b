// Walking every page of an index once and comparing its entries with the table.
#include "storage/index_check.h"

#include "storage/index_page.h"
#include "storage/messages.h"

#include <algorithm>
#include <optional>
#include <set>

namespace zoren::storage {
namespace {

constexpr int kMaxDepth = 64;

std::string describeKey(const IndexKey& key) {
  std::string text(key.begin(), key.end());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return "\"" + text + "\"";
}

class TreeChecker {
 public:
  explicit TreeChecker(TIndexFile& index) : index_(index), layout_(index.layout()), pageCount_(index.pageCount()) {}

  IndexCheckResult run() {
    visit(index_.indexHeader().rootPage, 0);
    checkOrder();
    result_.pagesReached = static_cast<std::int32_t>(visited_.size());
    return std::move(result_);
  }

 private:
  void problem(std::string text) { result_.problems.push_back(std::move(text)); }

  // Visits the subtree under page; returns its highest key (none when empty or unreadable).
  std::optional<IndexKey> visit(std::uint32_t page, int depth) {
    const std::string at = "page " + toText(page);
    if (depth > kMaxDepth) {
      problem(at + ": the tree is deeper than " + toText(kMaxDepth) + " levels");
      return std::nullopt;
    }
    if (page < 1 || page > static_cast<std::uint32_t>(pageCount_)) {
      problem(at + ": lies beyond the end of the file");
      return std::nullopt;
    }
    if (!visited_.insert(page).second) {
      problem(at + ": is reached more than once (a loop or a shared page)");
      return std::nullopt;
    }
    TIndexPage content(layout_, 1);
    index_.readPage(static_cast<std::int32_t>(page), content.buffer().first(kIndexPageSize));
    const auto keys = static_cast<std::uint32_t>(content.keyCount());
    if (keys > static_cast<std::uint32_t>(layout_.maxKeys)) {
      problem(at + ": claims " + toText(keys) + " keys, at most " + toText(layout_.maxKeys) + " fit");
      return std::nullopt;
    }
    const int k = static_cast<int>(keys);
    return content.looksLikeLeaf() ? visitLeaf(content, at, k, depth) : visitInner(content, at, k, depth);
  }

  std::optional<IndexKey> visitLeaf(const TIndexPage& content, const std::string& at, int k, int depth) {
    if (leafDepth_ < 0) leafDepth_ = depth;
    if (depth != leafDepth_) problem(at + ": a leaf on another level than the first leaf");
    if (k == 0 && depth > 0) problem(at + ": a leaf below the root holds no keys");
    const auto length = static_cast<std::size_t>(layout_.keyLength);
    for (int i = 0; i < k; ++i) {
      const std::uint32_t record = content.recordNumber(i);
      result_.entries.push_back({IndexKey(content.key(i), content.key(i) + length), static_cast<std::int32_t>(record)});
      if (i > 0 && compareIndexKeys(layout_, content.key(i - 1), content.key(i)) == 0 &&
          content.recordNumber(i - 1) > record) {
        problem(at + ": equal keys out of record order at entry " + toText(i));
      }
    }
    if (k == 0) return std::nullopt;
    return IndexKey(content.key(k - 1), content.key(k - 1) + length);
  }

  std::optional<IndexKey> visitInner(const TIndexPage& content, const std::string& at, int k, int depth) {
    std::optional<IndexKey> highest;
    for (int i = 0; i <= k; ++i) {
      const std::uint32_t child = content.lowerPage(i);
      if (child == 0) {
        problem(at + ": entry " + toText(i) + " of an inner page has no lower page");
        continue;
      }
      highest = visit(child, depth + 1);
      if (i < k && highest && compareIndexKeys(layout_, highest->data(), content.key(i)) != 0) {
        problem(at + ": the key of entry " + toText(i) + " is not the highest key of page " + toText(child));
      }
    }
    return highest;
  }

  void checkOrder() {
    const auto& entries = result_.entries;
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (compareIndexKeys(layout_, entries[i - 1].key.data(), entries[i].key.data()) > 0) {
        problem("entry of record " + toText(entries[i].record) + " (" + describeKey(entries[i].key) +
                ") follows a greater key");
      }
    }
  }

  TIndexFile& index_;
  TIndexLayout layout_;
  std::int32_t pageCount_;
  std::set<std::uint32_t> visited_;
  int leafDepth_ = -1;
  IndexCheckResult result_;
};

}  // namespace

IndexCheckResult checkIndexTree(TIndexFile& index) { return TreeChecker(index).run(); }

IndexCheckResult checkIndexAgainstTable(TIndexFile& index, TTableFile& table) {
  IndexCheckResult result = checkIndexTree(index);
  const std::int32_t count = table.recordCount();
  std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table.recordLength()));
  for (const IndexCheckEntry& entry : result.entries) {
    if (entry.record < 1 || entry.record > count) {
      result.problems.push_back("an entry names record " + toText(entry.record) + ", which the table does not have");
      continue;
    }
    if (++seen[static_cast<std::size_t>(entry.record)] > 1) {
      result.problems.push_back("record " + toText(entry.record) + " has more than one entry");
      continue;
    }
    table.readRecord(entry.record, record);
    if (index.keyOfRecord(record) != entry.key) {
      result.problems.push_back("record " + toText(entry.record) + " is indexed under " + describeKey(entry.key) +
                                " but its key is " + describeKey(index.keyOfRecord(record)));
    }
  }
  for (std::int32_t r = 1; r <= count; ++r) {
    if (seen[static_cast<std::size_t>(r)] == 0) {
      result.problems.push_back("record " + toText(r) + " has no entry");
    }
  }
  return result;
}

}  // namespace zoren::storage
