/*
 * Tests the writer sink's level filter and whole-record writes, including under four concurrent
 * threads, and the reconfigurable sink's adjustable minimum.
 */
#include "trellog/sink.h"

#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

namespace trellog {
namespace {

using testing::RecordingSink;
using testing::RecordingStream;

TEST(WriterSinkTest, WritesRecordAndLineFeedInOneWriteFromItsMinimumUp) {
  auto stream = std::make_shared<RecordingStream>();
  auto sink = NewWriterSink(stream, LogLevel::kWarn);
  // Info is below the warn minimum and is dropped; equal and higher levels pass.
  sink->Log(LogLevel::kInfo, "dropped");
  sink->Log(LogLevel::kWarn, "kept");
  sink->Log(LogLevel::kFatal, "also kept");
  EXPECT_EQ(stream->Writes(), (std::vector<std::string>{"kept\n", "also kept\n"}));
}

TEST(WriterSinkTest, ConcurrentRecordsStayWhole) {
  auto stream = std::make_shared<RecordingStream>();
  auto sink = NewWriterSink(stream, LogLevel::kDebug);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&sink, t] {
      // Each thread writes 200 records of a single letter, so any interleaving inside a record
      // would mix letters. Four threads of 200 give the 800 writes expected.
      for (int i = 0; i < 200; ++i) sink->Log(LogLevel::kInfo, std::string(50, 'a' + t));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto writes = stream->Writes();
  ASSERT_EQ(writes.size(), 800u);
  for (const auto& write : writes) {
    EXPECT_EQ(write, std::string(50, write[0]) + "\n");
  }
}

TEST(ReconfigurableSinkTest, ForwardsFromItsAdjustableMinimum) {
  auto inner = std::make_shared<RecordingSink>();
  auto sink = NewReconfigurableSink(inner, LogLevel::kError);
  sink->Log(LogLevel::kWarn, "below");
  sink->Log(LogLevel::kError, "at");
  // The minimum can change after creation, but the warn record sent under the error minimum stays
  // lost.
  sink->SetMinLevel(LogLevel::kDebug);
  EXPECT_EQ(sink->GetMinLevel(), LogLevel::kDebug);
  sink->Log(LogLevel::kDebug, "lowered");
  const auto records = inner->Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], std::make_pair(LogLevel::kError, std::string("at")));
  EXPECT_EQ(records[1], std::make_pair(LogLevel::kDebug, std::string("lowered")));
}

}  // namespace
}  // namespace trellog
