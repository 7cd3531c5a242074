#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "trellog/log_level.h"
#include "trellog/stream.h"

namespace trellog {

/// Destination of encoded records; decides by level whether a record is kept.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Log(LogLevel level, std::string_view record) = 0;
};

/// A sink that writes each record at or above `min_level`, followed by a line feed, to
/// `stream` in a single write under its own mutex, so records never interleave. Write
/// failures are ignored: the record is lost for this sink only.
std::shared_ptr<Sink> NewWriterSink(std::shared_ptr<Stream> stream, LogLevel min_level);

/// Wraps another sink behind a minimum level that can be changed while logging.
class ReconfigurableSink : public Sink {
 public:
  ReconfigurableSink(std::shared_ptr<Sink> sink, LogLevel min_level)
      : sink_(std::move(sink)), min_level_(static_cast<std::int32_t>(min_level)) {}

  void Log(LogLevel level, std::string_view record) override;
  void SetMinLevel(LogLevel level) { min_level_.store(static_cast<std::int32_t>(level)); }
  LogLevel GetMinLevel() const { return static_cast<LogLevel>(min_level_.load()); }

 private:
  std::shared_ptr<Sink> sink_;
  std::atomic<std::int32_t> min_level_;
};

std::shared_ptr<ReconfigurableSink> NewReconfigurableSink(std::shared_ptr<Sink> sink,
                                                          LogLevel min_level);

}  // namespace trellog
