// While a long walk or a copy runs over a dataset, the views of that dataset (grids, bound
// controls) do not follow every record it passes; they follow it again however the walk ends.
#pragma once

#include "storage/dataset.h"

namespace zoren::records {

class ControlsDisabled {
 public:
  explicit ControlsDisabled(storage::TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~ControlsDisabled() { dataSet_.EnableControls(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

 private:
  storage::TDataSet& dataSet_;
};

}  // namespace zoren::records
