/*
 * Tests the process-wide configuration: its defaults, and how Init merges a new Config into the
 * current one.
 */
#include "trellog/config.h"

#include <gtest/gtest.h>

namespace trellog {
namespace {

class ConfigTest : public ::testing::Test {
 protected:
  // The configuration is global, so resetting it both before and after each test keeps one test's
  // Init from leaking into another.
  void SetUp() override { ResetConfig(); }
  void TearDown() override { ResetConfig(); }
};

TEST_F(ConfigTest, StartsWithTheDefaults) {
  const Config config = CurrentConfig();
  EXPECT_EQ(config.LoggerLevel, "INFO");
  EXPECT_EQ(config.LoggerFile, "");
  EXPECT_FALSE(config.EnableRsyslog);
  EXPECT_EQ(config.RsyslogNetwork, "udp");
  EXPECT_EQ(config.RsyslogAddr, "127.0.0.1:5140");
  EXPECT_FALSE(config.LogFormatText);
}

TEST_F(ConfigTest, InitKeepsValuesForEmptyTextsAndFalseFlagsButAlwaysCopiesTextMode) {
  Init({.LoggerLevel = "debug",
        .LoggerFile = "/tmp/a.log",
        .EnableRsyslog = true,
        .RsyslogNetwork = "tcp",
        .RsyslogAddr = "host:1",
        .LogFormatText = true});
  // This Init passes empty texts and false flags, which leave the earlier values in place.
  // LogFormatText is the exception: it is copied as false.
  Init({.LoggerLevel = "", .RsyslogNetwork = "", .RsyslogAddr = "", .LogFormatText = false});

  const Config config = CurrentConfig();
  EXPECT_EQ(config.LoggerLevel, "debug");
  EXPECT_EQ(config.LoggerFile, "/tmp/a.log");
  EXPECT_TRUE(config.EnableRsyslog);
  EXPECT_EQ(config.RsyslogNetwork, "tcp");
  EXPECT_EQ(config.RsyslogAddr, "host:1");
  EXPECT_FALSE(config.LogFormatText);
}

}  // namespace
}  // namespace trellog
