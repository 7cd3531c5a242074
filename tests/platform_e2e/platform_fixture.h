#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "support/plyx_runner.h"

namespace plyx::test {

inline constexpr const char* kAccessKey = "EMUTESTAK00000000001";
inline constexpr const char* kSecretKey = "emuTestSecretKey000000000000000000000001";
inline constexpr const char* kPlatformId = "test-platform";
inline constexpr const char* kRegion = "test-region-1";

/// A small platform: user alice (access key pair) and bob (password), and projects of
/// every kind the project commands distinguish.
nlohmann::json platformState();

/// The plyx binary in a private HOME, pointed at a fresh platform emulator it trusts.
class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest();

  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) const;
  /// Stores alice's access key pair and the emulator's address in the settings.
  void configureAccessKey();
  /// Stores bob's password credentials instead.
  void configurePassword(const std::string& password = "Test-Passw0rd");
  /// Requests the emulator received for a path (a regular expression) since the last clear.
  std::vector<emulator::RecordedRequest> requestsTo(const std::string& method,
                                                    const std::string& pathPattern) const;
  std::string settingsText() const;

  std::unique_ptr<emulator::Emulator> platform;
  PlyxRunner plyx;
};

}  // namespace plyx::test
