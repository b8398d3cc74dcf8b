// A page sink that keeps what a report hands it, to compare with the document the same report
// keeps itself.
#pragma once

#include "reports/document.h"

#include <vector>

namespace zoren::reports::testing {

class KeptPages final : public PageSink {
 public:
  void begin(const QString& documentTitle, const PageFormat& paper) override {
    ++begun;
    title = documentTitle;
    format = paper;
  }
  void add(const Page& page) override { pages.push_back(page); }

  int begun = 0;
  QString title;
  PageFormat format;
  std::vector<Page> pages;
};

}  // namespace zoren::reports::testing
