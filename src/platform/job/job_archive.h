#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace plyx::platform {

// Error style: zipArchive throws ZipArchiveError naming the step that failed.

class ZipArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One file of an archive.
struct ZipEntry {
  std::string name;
  std::string bytes;
};

/// A zip archive of `entries` in order, each compressed with deflate, built in memory.
/// Throws ZipArchiveError.
std::string zipArchive(const std::vector<ZipEntry>& entries);

}  // namespace plyx::platform
