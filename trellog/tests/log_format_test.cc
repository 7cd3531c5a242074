/*
 * Tests timestamp formatting and the text, JSON and debug renderings of a log record, using a
 * fixed sample record and temporarily switched time zones.
 */
#include "trellog/log_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>

namespace trellog {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

// Sets TZ for one test and restores the previous zone afterwards.
class ScopedTimeZone {
 public:
  // The old zone is saved before setenv overwrites it, and tzset makes the local-time functions
  // pick up the new TZ.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = ::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(FormatTimestampTest, LocalTimeWithMillisecondsAndColonOffset) {
  const struct {
    const char* zone;
    long long epoch_millis;
    const char* expected;
  } cases[] = {
      {"CST-8", 1709618829042LL, "2024-03-05 14:07:09.042+08:00"},
      {"NST+3:30", 946684799005LL, "1999-12-31 20:29:59.005-03:30"},
      {"UTC0", 1709618829999LL, "2024-03-05 06:07:09.999+00:00"},
  };
  // POSIX TZ offsets have the opposite sign: CST-8 is eight hours ahead, so 06:07:09 UTC prints as
  // 14:07:09+08:00. NST+3:30 shows a half-hour offset.
  for (const auto& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(FormatTimestamp(system_clock::time_point(milliseconds(c.epoch_millis))), c.expected)
        << c.zone;
  }
}

LogFormat SampleRecord() {
  LogFormat record;
  record.Timestamp = "2024-03-05 14:07:09.042+08:00";
  record.Source = "plyx-cli";
  record.Message = "plyx-cli.started";
  record.Level = LogLevel::kWarn;
  // The values are given out of order and nested, so the JSON test can show keys sorted at every
  // depth.
  record.Values = {{"zeta", 1}, {"alpha", "a"}, {"mid", {{"y", 2}, {"x", true}}}};
  record.ProcessID = 4242;
  record.File = "util/logger.cc";
  record.LineNo = 17;
  record.Method = "run";
  return record;
}

TEST(ToTextTest, LaysOutTheLineWithoutData) {
  LogFormat record = SampleRecord();
  EXPECT_EQ(ToText(record),
            "2024-03-05 14:07:09.042+08:00 WARN plyx-cli 4242 util/logger.cc run():17 - "
            "plyx-cli.started");
  // An out-of-range level renders as an empty name, which leaves two spaces between the timestamp
  // and the source.
  record.Level = static_cast<LogLevel>(9);
  EXPECT_EQ(ToText(record),
            "2024-03-05 14:07:09.042+08:00  plyx-cli 4242 util/logger.cc run():17 - "
            "plyx-cli.started");
}

TEST(ToJsonTest, KeysInRecordOrderAndDataSortedWithoutWhitespace) {
  LogFormat record = SampleRecord();
  EXPECT_EQ(ToJson(record),
            R"({"timestamp":"2024-03-05 14:07:09.042+08:00","source":"plyx-cli",)"
            R"("message":"plyx-cli.started","log_level":"warn",)"
            R"("data":{"alpha":"a","mid":{"x":true,"y":2},"zeta":1},)"
            R"("process_id":4242,"file":"util/logger.cc","lineno":17,"method":"run"})");
  record.Level = static_cast<LogLevel>(-3);
  EXPECT_NE(ToJson(record).find(R"("log_level":"",)"), std::string::npos);
}

TEST(ToJsonTest, OnlyDataWithoutJsonFormFailsToEncode) {
  LogFormat record = SampleRecord();
  record.Message = "bad \xff byte";
  EXPECT_NE(ToJson(record).find("\"message\":\"bad \xEF\xBF\xBD byte\""), std::string::npos);

  // The invalid byte in the message was replaced, but one in Values makes ToJson throw. DataToText
  // replaces each bad byte, and ToDebugText still renders the record.
  record.Values["blob"] = "\xff\xfe";
  EXPECT_THROW(ToJson(record), nlohmann::json::exception);
  EXPECT_NE(DataToText(record.Values).find("\"blob\":\"\xEF\xBF\xBD\xEF\xBF\xBD\""),
            std::string::npos);
  // The debug rendering puts the line number before the method, unlike the run():17 form of
  // ToText.
  EXPECT_NE(ToDebugText(record).find(" 4242 util/logger.cc 17 run}"), std::string::npos);
}

}  // namespace
}  // namespace trellog
