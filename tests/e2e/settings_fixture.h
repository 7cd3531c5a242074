#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "support/plyx_runner.h"
#include "vok/vok_crypt.h"

namespace plyx::test {

/// A program run in a private HOME, with its settings file read back the way the program reads
/// it and its secrets decrypted with the key material the run left there.
class SettingsFixture : public ::testing::Test {
 protected:
  std::string settingsPath() const { return plyx.home() + "/.plyx/config.ini"; }
  std::string setting(const std::string& key) const {
    return config::loadConfigFile(settingsPath()).GetValue("common", key);
  }
  std::string decrypt(const std::string& cipher) const {
    return vok::InitVokCryptInHome(plyx.home())->Decrypt(cipher);
  }

  PlyxRunner plyx;
};

}  // namespace plyx::test
