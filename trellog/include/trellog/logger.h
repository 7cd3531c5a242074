#pragma once

#include <concepts>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "trellog/data.h"
#include "trellog/located_text.h"
#include "trellog/log_level.h"
#include "trellog/printf_format.h"
#include "trellog/sink.h"

namespace trellog {

template <class T>
concept DataArg = std::convertible_to<const T&, const Data&>;

template <class T>
concept ErrorArg = std::derived_from<T, std::exception>;

/// A logger for one component and task. Each level operation builds one record carrying the
/// caller's source location and hands it to every registered sink. Data arguments are merged
/// in order over the logger's own data; an error adds its what() text as "error".
class Logger {
 public:
  virtual ~Logger() = default;

  template <DataArg... D>
  void Debug(LocatedText action, const D&... data) {
    Write(LogLevel::kDebug, action.location, action.text, nullptr, {&data...});
  }
  template <class... A>
  void Debugf(LocatedText format, const A&... args) {
    Write(LogLevel::kDebug, format.location, Format(format, args...), nullptr, {});
  }

  template <ErrorArg E, DataArg... D>
  void Error(LocatedText action, const E& err, const D&... data) {
    Write(LogLevel::kError, action.location, action.text, &err, {&data...});
  }
  template <ErrorArg E, class... A>
  void Errorf(const E& err, LocatedText format, const A&... args) {
    Write(LogLevel::kError, format.location, Format(format, args...), &err, {});
  }

  /// Writes the record, then throws a copy of `err` (of its static type) so the calling code
  /// cannot go on.
  template <ErrorArg E, DataArg... D>
  [[noreturn]] void Fatal(LocatedText action, const E& err, const D&... data) {
    Write(LogLevel::kFatal, action.location, action.text, &err, {&data...});
    throw err;
  }
  template <ErrorArg E, class... A>
  [[noreturn]] void Fatalf(const E& err, LocatedText format, const A&... args) {
    Write(LogLevel::kFatal, format.location, Format(format, args...), &err, {});
    throw err;
  }

  template <DataArg... D>
  void Info(LocatedText action, const D&... data) {
    Write(LogLevel::kInfo, action.location, action.text, nullptr, {&data...});
  }
  template <class... A>
  void Infof(LocatedText format, const A&... args) {
    Write(LogLevel::kInfo, format.location, Format(format, args...), nullptr, {});
  }

  /// Appends a sink to this logger only; loggers derived earlier keep their own list.
  virtual void RegisterSink(std::shared_ptr<Sink> sink) = 0;

  /// A logger for a sub-task: task "<task>.<sub-task>", session id "<parent id>.<n>" (or "<n>"
  /// below a logger without one) where n counts this logger's sessions from 1.
  template <DataArg... D>
  std::shared_ptr<Logger> Session(std::string_view task, const D&... data) {
    return NewSession(task, {&data...});
  }

  /// This logger's task.
  virtual std::string SessionName() const = 0;

  template <ErrorArg E, DataArg... D>
  void Warn(LocatedText action, const E& err, const D&... data) {
    Write(LogLevel::kWarn, action.location, action.text, &err, {&data...});
  }
  template <ErrorArg E, class... A>
  void Warnf(const E& err, LocatedText format, const A&... args) {
    Write(LogLevel::kWarn, format.location, Format(format, args...), &err, {});
  }

  /// A logger like this one whose records all carry `data` as well.
  virtual std::shared_ptr<Logger> WithData(const Data& data) = 0;

 protected:
  /// Builds the record and hands it to the sinks; `err` may be null.
  virtual void Write(LogLevel level, const std::source_location& location, std::string_view action,
                     const std::exception* err, std::initializer_list<const Data*> data) = 0;
  virtual std::shared_ptr<Logger> NewSession(std::string_view task,
                                             std::initializer_list<const Data*> data) = 0;

 private:
  template <class... A>
  static std::string Format(const LocatedText& format, const A&... args) {
    // The text may come from a string_view, which need not end in a NUL.
    const std::string text(format.text);
    if constexpr (sizeof...(A) == 0) {
      // Without arguments any directive but "%%" would read garbage; keep such text as is.
      return detail::UnescapePercent(text);
    } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
      return Sprintf(text.c_str(), detail::PrintfArg(args)...);
#pragma GCC diagnostic pop
    }
  }
};

/// Same as NewLoggerExt(component, component).
std::shared_ptr<Logger> NewLogger(const std::string& component);

/// A root logger built from the current process-wide settings: one sink for the log file (or
/// the standard output) and, when enabled, one for syslog. Throws std::runtime_error
/// "unknown logger level: <name>" for a bad level and std::system_error when the log file
/// cannot be opened. A syslog connection failure is reported on the standard error and the
/// logger works without syslog.
std::shared_ptr<Logger> NewLoggerExt(const std::string& component,
                                     const std::string& application_id);

}  // namespace trellog
