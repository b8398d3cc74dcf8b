// How far a benchmark run raises the resident memory above where it stood when the run began
// (Linux): the allocator hands its free memory back and the kernel's high-water mark is reset
// first, so the figure is the run's own and not hidden by memory an earlier run left resident.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>

namespace zoren::bench {

// One figure of /proc/self/status, in kB (0 when missing).
inline long statusKb(const char* name) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(name) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return 0;
}

class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    startKb_ = statusKb("VmRSS");
    startAnonymousKb_ = statusKb("RssAnon");
  }
  [[nodiscard]] double growthKb() const { return static_cast<double>(std::max(0L, statusKb("VmHWM") - startKb_)); }
  // The process's own memory (not the pages of mapped files) now, above where it began.
  [[nodiscard]] double anonymousGrowthKb() const {
    return static_cast<double>(std::max(0L, statusKb("RssAnon") - startAnonymousKb_));
  }

 private:
  long startKb_ = 0;
  long startAnonymousKb_ = 0;
};

}  // namespace zoren::bench
