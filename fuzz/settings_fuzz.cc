// The settings file: parsed, every value read with its references expanded, written back
// with one key changed as `config add` does, and read again. The text plyx writes must read
// back, and writing what it read back must give the same text.
#include <stdexcept>

#include "config/config_file.h"
#include "fuzz_target.h"

namespace {

using plyx::config::ConfigError;
using plyx::config::ConfigFile;

void readEveryValue(const ConfigFile& file) {
  for (const auto& section : file.SectionList()) {
    for (const auto& key : file.KeyList(section)) {
      try {
        (void)file.GetValue(section, key);
      } catch (const ConfigError&) {
      }
    }
  }
}

}  // namespace

PLYX_FUZZ_TARGET(settings)(const std::uint8_t* data, std::size_t size) {
  ConfigFile file;
  try {
    file.Read(plyx::fuzz::textOf(data, size));
  } catch (const ConfigError&) {
    return 0;
  }
  readEveryValue(file);
  file.SetValue("common", "sk", "value");
  std::string image;
  try {
    image = file.Image();
  } catch (const std::invalid_argument&) {
    return 0;
  }
  ConfigFile again;
  try {
    again.Read(image);
  } catch (const ConfigError&) {
    plyx::fuzz::require(false, "a written settings file reads back");
  }
  readEveryValue(again);
  plyx::fuzz::require(again.Image() == image, "a settings file read back writes the same text");
  return 0;
}
