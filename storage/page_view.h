// TPageView: the pages of a paged file (a table's records, an index file's pages) read out of a
// mapping of the file, for reads that jump from page to page (a walk in index order), where one
// read call per page costs more than copying the page.
//
// The mapping is the page cache itself (FileView): what any handle or program writes shows in
// it at once. What can change is how far the file reaches, and a page the file no longer holds
// must never be touched. The view serves only pages whose bytes lay inside the file when its
// size was last asked: when the view was made, after every change written through any handle of
// this program on the file (a rolled-back append cuts the file), when a page lies beyond the
// pages known, and before every kSizeCheckReads pages copied (each read-ahead, so each walk's
// first). Other programs are not expected to write a file this program has open (see
// TPagedFile); one that cuts the file short between a check and a copy ends the program (SIGBUS)
// where a read would have failed with the file's error.
//
// Read-ahead: a reader that knows the pages it will ask for next (a walk in index order asking
// for records) passes them along; the view then copies up to kAhead of them at once into memory
// of its own, which lets the memory fetch them in parallel, and serves the next reads from there.
// Those copies are dropped as soon as anything is written to the file through any handle of this
// program (its change count moves). A long walk has the system map the file's pages at once
// (kPrepareAfterReads). Memory: kAhead × (page size + 4) bytes, 46 KB for the
// counting table's 723-byte records. The mapped pages a walk has touched stay resident as the
// page cache's clean pages (counted in the process's resident set, given back by the kernel
// under pressure).
//
// Where the file cannot be mapped (Windows, the test doubles) read() answers false and the
// caller reads the page itself.
#pragma once

#include "storage/file.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zoren::storage {

class TPageView {
 public:
  // Where the pages lie in the file: page n at headerLength + (n - 1) * pageLength.
  struct Layout {
    std::uint64_t headerLength = 0;
    std::uint64_t pageLength = 0;
  };
  static constexpr std::uint32_t kSizeCheckReads = 64;
  // After this many pages copied out of the view, the walk is taken to be a long one and the
  // file's pages are mapped at once (FileView::prepare) rather than one fault at a time.
  static constexpr std::uint32_t kPrepareAfterReads = 4096;
  static constexpr std::size_t kAhead = 64;

  // Copies page n into buffer (at least a page long), mapping the file first when needed;
  // upcoming: the pages the caller will ask for next, in order.
  // changes: the file's change count now (TPagedFile::changeCount). False when the view cannot
  // serve it (not a page of the file, not mapped): the caller reads the page instead.
  bool read(File& file, Layout layout, std::uint64_t changes, std::int32_t n, std::span<std::uint8_t> buffer,
            std::span<const std::int32_t> upcoming = {});
  bool mapped() const { return view_ != nullptr; }
  void release();

 private:
  // Page n as the read-ahead holds it, or null.
  const std::uint8_t* fromAhead(std::uint64_t changes, std::int32_t n);
  // Checks the view against the file for page n and the pages after it that are about to be
  // copied; false when it cannot serve n.
  bool reaches(File& file, Layout layout, std::uint64_t changes, std::int32_t n, std::size_t pages);
  // Asks the file's size and sets how many pages the view may serve; returns the pages the file
  // holds.
  std::int32_t confirmSize(File& file, Layout layout, std::uint64_t changes);
  void map(File& file, Layout layout, std::uint64_t changes);
  // After pages were copied out of the view: prepares the view once a walk proves long.
  void countCopied(Layout layout, std::size_t pages);
  const std::uint8_t* pageAt(Layout layout, std::int32_t n) const;
  // Copies n and the upcoming pages the view reaches into the read-ahead.
  void readAhead(Layout layout, std::uint64_t changes, std::int32_t n, std::span<const std::int32_t> upcoming);

  std::unique_ptr<FileView> view_;
  bool unmappable_ = false;    // the file refused a view: read from it
  std::int32_t count_ = 0;     // pages 1..count_ lie inside the file and the view
  std::uint64_t changes_ = 0;  // the change count count_ was confirmed at
  std::uint32_t readsSinceCheck_ = 0;
  std::uint32_t readsBeforePrepare_ = kPrepareAfterReads;  // 0: prepared

  std::vector<std::int32_t> aheadPages_;  // the pages read ahead, in the order asked for
  std::vector<std::uint8_t> aheadBytes_;  // their bytes, one after the other
  std::size_t aheadNext_ = 0;             // the one the next read should ask for
  std::uint64_t aheadChanges_ = 0;        // the change count they were copied at
};

}  // namespace zoren::storage
