/*
 * Tests the application logger's file output. Each test gets a fresh temporary folder and a reset
 * logger. The tests then check that calls before init() are dropped without formatting and that
 * init() creates an owner-only log folder. They also check the layout of each line, naming the
 * caller's file, function and line, how values are rendered, and that a failed init() leaves
 * logging off.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "trellog/call_site.h"
#include "util/logger.h"

namespace plyx::log {
namespace {

// Copies the whole file through its stream buffer, so the text comes back byte for byte, line
// breaks included.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Counts how often it is rendered, to prove that dropped calls do no formatting.
struct Probe {
  int* renders;
};
std::ostream& operator<<(std::ostream& out, const Probe& probe) {
  ++*probe.renders;
  return out << "probe";
}

class AppLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "app-logger-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder; the log sits one level lower in
    // logs/, which init() has to create itself.
    dir_ = ::mkdtemp(pattern.data());
    log_path_ = dir_ + "/logs/plyx.log";
    // Clears any state left by an earlier test, so each test starts with logging off.
    resetForTesting();
  }
  void TearDown() override {
    resetForTesting();
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  std::string log_path_;
};

TEST_F(AppLoggerTest, CallsBeforeInitAreDroppedWithoutFormatting) {
  int renders = 0;
  info("early", Probe{&renders});
  error(std::runtime_error("early"));
  EXPECT_EQ(renders, 0);

  init(log_path_);
  EXPECT_EQ(ReadAll(log_path_), "");
  struct stat folder {};
  ASSERT_EQ(::stat((dir_ + "/logs").c_str(), &folder), 0);
  // Only the owner's permission bits may be set on the folder init() made.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  info(Probe{&renders});
  EXPECT_EQ(renders, 1);
}

TEST_F(AppLoggerTest, LineNamesTheCallerInBothPlaces) {
  init(log_path_);
  // Captures the number of the next line so the expected text can name it; putting anything
  // between the two lines breaks the match.
  const int line = __LINE__ + 1;
  info("a", 3);

  const std::string where = std::to_string(line);
  const std::string pattern =
      R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} INFO plyx-cli )" +
      std::to_string(::getpid()) + " " + trellog::ShortFile(__FILE__) + " TestBody\\(\\):" + where +
      R"( - plyx-cli\.\[app_logger_test\.cc:)" + where + "\\] a 3 \n";
  const std::string log = ReadAll(log_path_);
  EXPECT_TRUE(std::regex_match(log, std::regex(pattern))) << log;
}

TEST_F(AppLoggerTest, ValuesAreRenderedInTheirTextFormEachFollowedByABlank) {
  init(log_path_);
  const int line = __LINE__ + 1;
  error();
  error(std::runtime_error("boom"));
  info("Send Request Result", std::error_code(), "host", true, 2.5);
  error("failed:", std::make_error_code(std::errc::permission_denied));

  std::istringstream lines(ReadAll(log_path_));
  std::vector<std::string> actions;
  for (std::string each; std::getline(lines, each);) {
    // 12 is the length of " - plyx-cli.", so each entry keeps only the bracketed location and the
    // rendered values.
    actions.push_back(each.substr(each.find(" - plyx-cli.") + 12));
  }
  const auto at = [&](int offset) {
    return "[app_logger_test.cc:" + std::to_string(line + offset) + "] ";
  };
  EXPECT_EQ(actions, (std::vector<std::string>{
                         at(0),
                         at(1) + "boom ",
                         at(2) + "Send Request Result <nil> host true 2.5 ",
                         at(3) + "failed: Permission denied ",
                     }));
  EXPECT_THAT(ReadAll(log_path_), ::testing::HasSubstr(" ERROR plyx-cli "));
}

TEST_F(AppLoggerTest, UnusableLogLocationFailsInitAndKeepsLoggingOff) {
  std::ofstream(dir_ + "/file") << "x";
  EXPECT_ANY_THROW(init(dir_ + "/file/sub/plyx.log"));
  EXPECT_ANY_THROW(init(dir_));  // a folder cannot be opened as the log file
  EXPECT_FALSE(detail::isActive());
}

}  // namespace
}  // namespace plyx::log
