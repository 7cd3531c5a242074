/*
 * Provides two sinks. The first appends a line feed to each record at or above its minimum level
 * and writes it to a shared stream under a mutex. The second compares the level against an
 * atomically read minimum before forwarding to another sink.
 */
#include "trellog/sink.h"

#include <mutex>
#include <string>

namespace trellog {
namespace {

class WriterSink : public Sink {
 public:
  WriterSink(std::shared_ptr<Stream> stream, LogLevel min_level)
      : stream_(std::move(stream)), min_level_(min_level) {}

  void Log(LogLevel level, std::string_view record) override {
    if (level < min_level_) return;
    std::string line;
    line.reserve(record.size() + 1);
    line.append(record).push_back('\n');
    // The line is built before the lock is taken, so only the write is serialized, and concurrent
    // records reach the stream whole.
    std::lock_guard lock(mutex_);
    (void)stream_->Write(line);  // a lost record must not disturb the caller
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<Stream> stream_;
  LogLevel min_level_;
};

}  // namespace

std::shared_ptr<Sink> NewWriterSink(std::shared_ptr<Stream> stream, LogLevel min_level) {
  return std::make_shared<WriterSink>(std::move(stream), min_level);
}

void ReconfigurableSink::Log(LogLevel level, std::string_view record) {
  if (static_cast<std::int32_t>(level) >= min_level_.load()) sink_->Log(level, record);
}

std::shared_ptr<ReconfigurableSink> NewReconfigurableSink(std::shared_ptr<Sink> sink,
                                                          LogLevel min_level) {
  return std::make_shared<ReconfigurableSink>(std::move(sink), min_level);
}

}  // namespace trellog
