// The print preview that every print command of the console opens: the report logic hands it the
// finished document and waits until the operator closes it (printing or saving a PDF from it on
// the way). The program shows Qt's preview (report_preview_window.h); tests keep what was shown.
#pragma once

#include "reports/document.h"

namespace zoren::reports {

class ReportPreview {
 public:
  virtual ~ReportPreview() = default;
  // Shows `document` and returns when the preview is closed.
  virtual void preview(const Document& document) = 0;
};

}  // namespace zoren::reports
