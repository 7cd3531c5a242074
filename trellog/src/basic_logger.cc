/*
 * Builds and emits records for BasicLogger. Each level call merges the logger's data with the
 * call's data and adds error and stack-trace keys. It fills the other fields from the clock, the
 * process and the caller's source location, encodes the record as a text line or as JSON, and
 * hands it to every sink. WithData and NewSession build child loggers that copy the sink list,
 * component and format mode and carry the merged data.
 */
#include "basic_logger.h"

#include <execinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "trellog/call_site.h"
#include "trellog/log_format.h"

namespace trellog {
namespace {

constexpr std::size_t kMaxTraceBytes = 102400;
constexpr int kMaxTraceFrames = 128;

// Collects at most 128 frames and stops appending once the text reaches 102400 bytes. The last
// line appended can run past that, so the result is cut back to exactly the limit. When symbol
// lookup returns null the loop never runs and the trace is empty.
std::string StackTrace() {
  void* frames[kMaxTraceFrames];
  const int count = ::backtrace(frames, kMaxTraceFrames);
  char** symbols = ::backtrace_symbols(frames, count);
  std::string trace;
  for (int i = 0; symbols != nullptr && i < count && trace.size() < kMaxTraceBytes; ++i) {
    trace.append(symbols[i]).push_back('\n');
  }
  std::free(symbols);
  if (trace.size() > kMaxTraceBytes) trace.resize(kMaxTraceBytes);
  return trace;
}

void MergeInto(Data& into, const Data& from) {
  for (const auto& [key, value] : from) into[key] = value;
}

}  // namespace

BasicLogger::BasicLogger(std::string component, std::string task,
                         std::vector<std::shared_ptr<Sink>> sinks, std::string session_id,
                         Data data, bool text_mode)
    : component_(std::move(component)),
      task_(std::move(task)),
      sinks_(std::move(sinks)),
      session_id_(std::move(session_id)),
      data_(std::move(data)),
      text_mode_(text_mode) {}

void BasicLogger::RegisterSink(std::shared_ptr<Sink> sink) {
  sinks_.push_back(std::move(sink));
}

Data BasicLogger::DerivedData(std::initializer_list<const Data*> extra) const {
  Data merged = data_;
  for (const Data* each : extra) MergeInto(merged, *each);
  // Set after merging, so a "session" key in the base data or the call's data is always replaced
  // by this logger's id.
  if (!session_id_.empty()) merged["session"] = session_id_;
  return merged;
}

std::shared_ptr<Logger> BasicLogger::WithData(const Data& data) {
  return std::make_shared<BasicLogger>(component_, task_, sinks_, session_id_, DerivedData({&data}),
                                       text_mode_);
}

std::shared_ptr<Logger> BasicLogger::NewSession(std::string_view task,
                                                std::initializer_list<const Data*> data) {
  // fetch_add keeps the numbers distinct across threads, and the first session is 1: below a
  // logger with id "2" the first two sessions get "2.1" and "2.2".
  const std::uint64_t number = next_session_.fetch_add(1) + 1;
  std::string id = std::to_string(number);
  if (!session_id_.empty()) id = session_id_ + "." + id;
  return std::make_shared<BasicLogger>(component_, task_ + "." + std::string(task), sinks_,
                                       std::move(id), DerivedData(data), text_mode_);
}

void BasicLogger::Write(LogLevel level, const std::source_location& location,
                        std::string_view action, const std::exception* err,
                        std::initializer_list<const Data*> data) {
  LogFormat record;
  record.Values = DerivedData(data);
  // Added after the merge, so these keys replace any "error" or "trace" the data already held.
  if (err != nullptr) record.Values["error"] = err->what();
  if (level == LogLevel::kFatal) record.Values["trace"] = StackTrace();
  record.Timestamp = FormatTimestamp(std::chrono::system_clock::now());
  record.Source = component_;
  // A logger with task "api.fetch" logging action "start" gives the message "api.fetch.start".
  record.Message = task_ + "." + std::string(action);
  record.Level = level;
  record.ProcessID = static_cast<int>(::getpid());
  record.File = ShortFile(location.file_name());
  record.LineNo = static_cast<int>(location.line());
  record.Method = BareMethod(location.function_name());

  if (text_mode_) return Send(level, ToText(record));
  try {
    Send(level, ToJson(record));
  } catch (const nlohmann::json::exception& error) {
    // Only the data can make ToJson throw. The failure is reported on the standard output with
    // every field. The record is then sent again at error level, its data replaced by one "Data"
    // string holding the data's JSON text with invalid bytes replaced.
    const std::string report = "[lager] ToJSON() ERROR! action: " + std::string(action) +
                               ", jserr: " + error.what() + ", log: " + ToDebugText(record) + "\n";
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
    record.Values = Data{{"Data", DataToText(record.Values)}};
    Send(LogLevel::kError, ToJson(record));
  }
}

void BasicLogger::Send(LogLevel level, const std::string& bytes) {
  for (const auto& sink : sinks_) sink->Log(level, bytes);
}

}  // namespace trellog
