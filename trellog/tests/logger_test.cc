/*
 * Exercises Logger end to end. Each test sets the global config with Init, builds a logger named
 * comp that writes to a file in a temporary directory, and reads the file back as text or as one
 * JSON object per line. The tests cover text layout, level filtering, file creation and
 * permissions, sessions and attached data, extra sinks, printf-style and fatal calls, the fallback
 * for data with no JSON form, and refusal of links and FIFOs at the log path.
 */
#include "trellog/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <system_error>

#include "test_support.h"
#include "trellog/call_site.h"
#include "trellog/config.h"

namespace trellog {
namespace {

using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadFile;
using testing::RecordingSink;
using ::testing::StartsWith;
using testing::TempDir;

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetConfig(); }
  void TearDown() override { ResetConfig(); }

  // Init must come before NewLogger, which takes the level, file and format from the config when
  // it is created.
  std::shared_ptr<Logger> MakeLogger(const std::string& level, bool text) {
    Init({.LoggerLevel = level, .LoggerFile = log_path_, .LogFormatText = text});
    return NewLogger("comp");
  }
  std::string Log() const { return ReadFile(log_path_); }
  // The JSON records of the log file, one per line.
  std::vector<ordered_json> JsonRecords() const {
    std::vector<ordered_json> records;
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) records.push_back(ordered_json::parse(line));
    return records;
  }

  TempDir dir_;
  std::string log_path_ = dir_.Path("trellog.log");
};

TEST_F(LoggerTest, TextLineNamesTheCallSiteAndLeavesErrorsOut) {
  auto logger = MakeLogger("INFO", true);
  // The expected line number is that of the next line, where the Info call sits.
  const int line = __LINE__ + 1;
  logger->Info("started");
  // Text lines leave the error out: the pattern has no place for it, and the next check rules out
  // its message.
  logger->Warn("careful", std::runtime_error("hidden cause"));

  const std::string pattern =
      R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} INFO comp )" +
      std::to_string(::getpid()) + " " + ShortFile(__FILE__) +
      " TestBody\\(\\):" + std::to_string(line) + " - comp\\.started\n" +
      R"(.* WARN comp .* - comp\.careful\n)";
  EXPECT_TRUE(std::regex_match(Log(), std::regex(pattern))) << Log();
  EXPECT_THAT(Log(), Not(HasSubstr("hidden cause")));
}

TEST_F(LoggerTest, RecordsBelowTheConfiguredLevelProduceNoBytes) {
  auto logger = MakeLogger("warn", true);
  logger->Debug("debug");
  logger->Info("info");
  // Nothing at all is written below the level, not even an empty line.
  EXPECT_EQ(Log(), "");
  logger->Error("error", std::runtime_error(""));
  EXPECT_THAT(Log(), HasSubstr(" ERROR comp "));
}

TEST_F(LoggerTest, UnknownLevelFailsWithTheNameAsWritten) {
  Init({.LoggerLevel = "Verbose"});
  try {
    NewLogger("comp");
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The message keeps the level as it was written, Verbose, without changing its case.
    EXPECT_STREQ(error.what(), "unknown logger level: Verbose");
  }
}

TEST_F(LoggerTest, LogFileIsAppendedToAndCreatedOwnerOnly) {
  {
    // The inner scope ends this logger before a second one opens the same file, which shows that
    // the file is appended to rather than truncated.
    auto logger = MakeLogger("INFO", true);
    logger->Info("first");
  }
  struct stat info {};
  ASSERT_EQ(::stat(log_path_.c_str(), &info), 0);
  // Only the permission bits are compared; a new file gets read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  NewLogger("comp")->Info("second");
  EXPECT_THAT(Log(), ::testing::MatchesRegex("[^\n]*comp\\.first\n[^\n]*comp\\.second\n"));
}

TEST_F(LoggerTest, UnopenableLogFileFailsCreation) {
  Init({.LoggerFile = dir_.Path("missing/folder/x.log")});
  EXPECT_THROW(NewLogger("comp"), std::system_error);
}

TEST_F(LoggerTest, EmptyLogFileSettingWritesToStandardOutput) {
  Init({.LogFormatText = true});
  auto logger = NewLogger("comp");
  ::testing::internal::CaptureStdout();
  logger->Info("to stdout");
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr(" - comp.to stdout\n"));
}

TEST_F(LoggerTest, JsonRecordMergesDataInOrderAndAddsTheError) {
  auto logger = MakeLogger("DEBUG", false);
  const int line = __LINE__ + 1;
  // Data arguments merge left to right, so the later b=3 overrides b=1, and the error lands under
  // the key error. Data keys come out sorted.
  logger->Error("failed", std::runtime_error("disk full"), Data{{"b", 1}, {"z", "last"}},
                Data{{"a", 2}, {"b", 3}});

  const auto records = JsonRecords();
  ASSERT_EQ(records.size(), 1u);
  const ordered_json& record = records[0];
  std::vector<std::string> keys;
  for (const auto& item : record.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"timestamp", "source", "message", "log_level", "data",
                                            "process_id", "file", "lineno", "method"}));
  EXPECT_EQ(record["source"], "comp");
  EXPECT_EQ(record["message"], "comp.failed");
  EXPECT_EQ(record["log_level"], "error");
  EXPECT_EQ(record["data"].dump(), R"({"a":2,"b":3,"error":"disk full","z":"last"})");
  EXPECT_EQ(record["process_id"], ::getpid());
  EXPECT_EQ(record["file"], ShortFile(__FILE__));
  EXPECT_EQ(record["lineno"], line);
  // method holds the bare function name, which for a test body is TestBody.
  EXPECT_EQ(record["method"], "TestBody");
}

TEST_F(LoggerTest, SessionsNumberAndNameTheirRecords) {
  auto root = MakeLogger("INFO", false);
  // Each Session takes the next number under its parent: first is 1, its child 1.1, and the next
  // root session 2. Session data is inherited.
  auto first = root->Session("s", Data{{"k", "v"}});
  auto nested = first->Session("t");
  auto second = root->Session("u");
  EXPECT_EQ(first->SessionName(), "comp.s");
  EXPECT_EQ(nested->SessionName(), "comp.s.t");

  first->Info("a");
  nested->Info("b");
  second->Info("c");
  root->Info("d");

  const auto records = JsonRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["message"], "comp.s.a");
  EXPECT_EQ(records[0]["data"].dump(), R"({"k":"v","session":"1"})");
  EXPECT_EQ(records[1]["message"], "comp.s.t.b");
  EXPECT_EQ(records[1]["data"].dump(), R"({"k":"v","session":"1.1"})");
  EXPECT_EQ(records[2]["message"], "comp.u.c");
  EXPECT_EQ(records[2]["data"].dump(), R"({"session":"2"})");
  // The root logger has no session key and an empty data object.
  EXPECT_EQ(records[3]["data"].dump(), "{}");
}

TEST_F(LoggerTest, WithDataKeepsTaskAndSessionAndAddsData) {
  auto root = MakeLogger("INFO", false);
  auto session = root->Session("s");
  auto enriched = session->WithData({{"k", 1}});
  EXPECT_EQ(enriched->SessionName(), "comp.s");
  // The call's data overrides k from WithData. A session made from the enriched logger still
  // inherits k=1 and numbers itself 1.1 under s.
  enriched->Info("a", Data{{"k", 2}});
  enriched->Session("t")->Info("b");

  const auto records = JsonRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["message"], "comp.s.a");
  EXPECT_EQ(records[0]["data"].dump(), R"({"k":2,"session":"1"})");
  EXPECT_EQ(records[1]["data"].dump(), R"({"k":1,"session":"1.1"})");
}

TEST_F(LoggerTest, RegisteredSinkServesOnlyTheLoggerItWasAddedTo) {
  auto root = MakeLogger("INFO", true);
  // This logger is derived before RegisterSink, so it lacks the extra sink; the session made
  // afterwards has it.
  auto derived_before = root->WithData({});
  auto extra = std::make_shared<RecordingSink>();
  root->RegisterSink(extra);
  root->Session("later")->Info("via session");
  derived_before->Info("not seen");
  root->Info("seen");

  const auto records = extra->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_THAT(records[0].second, HasSubstr("comp.later.via session"));
  EXPECT_THAT(records[1].second, HasSubstr("comp.seen"));
  EXPECT_THAT(Log(), HasSubstr("comp.not seen"));
}

TEST_F(LoggerTest, PrintfOperationsFormatTheAction) {
  auto logger = MakeLogger("DEBUG", false);
  logger->Infof("n=%d s=%s", 3, std::string("x"));
  // Without arguments the text is not formatted: %% is collapsed, and %s stays as written.
  logger->Warnf(std::runtime_error("w"), "100%% done %s");
  logger->Errorf(std::runtime_error("e"), "code %u", 7u);
  logger->Debugf("plain");

  const auto records = JsonRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0]["message"], "comp.n=3 s=x");
  EXPECT_EQ(records[1]["message"], "comp.100% done %s");
  EXPECT_EQ(records[1]["data"]["error"], "w");
  EXPECT_EQ(records[2]["message"], "comp.code 7");
  EXPECT_EQ(records[3]["log_level"], "debug");
}

TEST_F(LoggerTest, FatalWritesTheRecordThenThrowsTheError) {
  auto logger = MakeLogger("INFO", false);
  // Fatal writes its record before throwing the very error it was given, so the caller sees
  // invalid_argument.
  EXPECT_THROW(logger->Fatal("boom", std::invalid_argument("bad input"), Data{{"k", 1}}),
               std::invalid_argument);
  EXPECT_THROW(logger->Fatalf(std::out_of_range("range"), "at %d", 4), std::out_of_range);

  const auto records = JsonRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["log_level"], "fatal");
  EXPECT_EQ(records[0]["data"]["error"], "bad input");
  EXPECT_EQ(records[0]["data"]["k"], 1);
  // Fatal records get a trace, and the test requires it to stay within 102400 bytes.
  EXPECT_FALSE(records[0]["data"]["trace"].get<std::string>().empty());
  EXPECT_LE(records[0]["data"]["trace"].get<std::string>().size(), 102400u);
  EXPECT_EQ(records[1]["message"], "comp.at 4");
}

TEST_F(LoggerTest, DataWithoutJsonFormIsReportedAndSentAsTextAtErrorLevel) {
  auto logger = MakeLogger("INFO", false);
  auto sink = std::make_shared<RecordingSink>();
  logger->RegisterSink(sink);

  ::testing::internal::CaptureStdout();
  // Invalid UTF-8 in data makes JSON encoding fail; the logger prints a diagnostic to stdout and
  // still sends a record.
  logger->Info("act", Data{{"bad", "\xff"}, {"ok", 1}});
  const std::string out = ::testing::internal::GetCapturedStdout();

  EXPECT_THAT(out, StartsWith("[lager] ToJSON() ERROR! action: act, jserr: "));
  EXPECT_THAT(out, HasSubstr(", log: {"));
  EXPECT_EQ(out.back(), '\n');
  const auto records = sink->Records();
  ASSERT_EQ(records.size(), 1u);
  // The sink receives the record at error level, while the record's own log_level stays info and
  // its data collapses to one Data string holding the text form.
  EXPECT_EQ(records[0].first, LogLevel::kError);
  const auto record = ordered_json::parse(records[0].second);
  EXPECT_EQ(record["log_level"], "info");
  ASSERT_EQ(record["data"].size(), 1u);
  EXPECT_EQ(record["data"]["Data"], "{\"bad\":\"\xEF\xBF\xBD\",\"ok\":1}");
}

// A link planted at the log's name must not redirect the records, command lines included,
// into another file; a FIFO must not block the program.
TEST_F(LoggerTest, RefusesALinkOrAFifoAtTheLogsName) {
  const std::string target = dir_.Path("elsewhere");
  std::ofstream(target) << "kept\n";
  // The link is planted before the logger opens the path, and the target must keep its content.
  ASSERT_EQ(::symlink(target.c_str(), log_path_.c_str()), 0);
  EXPECT_THAT([&] { MakeLogger("INFO", true); },
              ::testing::ThrowsMessage<std::system_error>(HasSubstr("symbolic link")));
  EXPECT_EQ(ReadFile(target), "kept\n");

  const std::string dangling = dir_.Path("dangling.log");
  ASSERT_EQ(::symlink(dir_.Path("created-through-link").c_str(), dangling.c_str()), 0);
  Init({.LoggerLevel = "INFO", .LoggerFile = dangling, .LogFormatText = true});
  EXPECT_THROW(NewLogger("comp"), std::system_error);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("created-through-link")));

  const std::string fifo = dir_.Path("fifo.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Init({.LoggerLevel = "INFO", .LoggerFile = fifo, .LogFormatText = true});
  // The FIFO case requires an exception and an open that does not block.
  EXPECT_THROW(NewLogger("comp"), std::exception);
}

TEST_F(LoggerTest, ExistingLogReadableByOthersBecomesOwnerOnly) {
  std::ofstream(log_path_) << "old\n";
  // A pre-existing file open to everyone is narrowed to 0600 and keeps its content, since the log
  // is appended to.
  ASSERT_EQ(::chmod(log_path_.c_str(), 0666), 0);
  MakeLogger("INFO", true)->Info("act");
  struct stat info {};
  ASSERT_EQ(::stat(log_path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_THAT(Log(), StartsWith("old\n"));
}

}  // namespace
}  // namespace trellog
