#pragma once

#include <filesystem>

namespace emulator {

/// A fresh folder in the system's temporary folder that only the current user can enter;
/// removed with its content on destruction.
class TempFolder {
 public:
  /// Throws std::runtime_error when the folder cannot be made.
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace emulator
