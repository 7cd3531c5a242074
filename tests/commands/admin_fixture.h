// Shared by the platform administration tests: seeding the emulator's admin data and
// reading what it received.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace plyx::test {

class AdminTest : public PlatformTest {
 protected:
  void SetUp() override { configureAccessKey(); }

  /// Replaces one top-level member of the emulator's state document, keeping the rest.
  void seed(const std::string& member, const nlohmann::json& value) {
    auto document = platform->state().seed();
    document[member] = value;
    platform->state().reset(document);
  }

  /// "/v1/<platform id>/system" + `rest`, as the emulator records paths.
  static std::string systemPath(const std::string& rest) {
    return std::string("/v1/") + kPlatformId + "/system" + rest;
  }
};

/// A table line as the list commands print it: every cell padded to its width, then a tab.
inline std::string tabLine(const std::vector<std::pair<std::string, std::size_t>>& cells) {
  std::string line;
  for (const auto& [text, width] : cells) {
    line += text + std::string(width > text.size() ? width - text.size() : 0, ' ') + "\t";
  }
  return line + "\n";
}

}  // namespace plyx::test
