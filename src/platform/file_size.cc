#include "platform/file_size.h"

#include <cstdio>

namespace plyx::platform {

std::string formatFileSize(int64_t bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
  constexpr int kLast = sizeof kUnits / sizeof kUnits[0] - 1;
  // Thresholds are compared as integers: near 1024^6 a double cannot tell n from n - 1.
  int step = 0;
  while (step < kLast && bytes >= (int64_t{1} << (10 * (step + 1)))) ++step;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%s",
                static_cast<double>(bytes) / static_cast<double>(int64_t{1} << (10 * step)),
                kUnits[step]);
  return text;
}

}  // namespace plyx::platform
