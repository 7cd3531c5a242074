/*
 * Creates a unique private temporary folder on construction and removes it, with its content, on
 * destruction.
 */
#include "emulator/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace emulator {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "plyx-emulator-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder: " +
                             std::error_code(errno, std::generic_category()).message());
  }
  // mkdtemp replaced the XXXXXX in place, so pattern now holds the real path.
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace emulator
