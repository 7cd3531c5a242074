/*
 * Keeps one process-wide trellog logger behind a mutex and an atomic flag. init stores the logger
 * and then raises the flag, and emit skips all formatting while the flag is down. write copies the
 * shared pointer under the lock, so a concurrent resetForTesting cannot free the logger mid-call.
 */
#include "util/logger.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "trellog/config.h"
#include "trellog/logger.h"
#include "util/files.h"

namespace plyx::log {

namespace detail {
// Set by init only after the logger is stored, and cleared by resetForTesting before the logger is
// dropped.
std::atomic<bool> active{false};
}  // namespace detail

namespace {

constexpr const char* kComponent = "plyx-cli";

// Function-local statics are built on first use, so they are ready even when called during other
// static initialization.
std::mutex& loggerMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<trellog::Logger>& theLogger() {
  static std::shared_ptr<trellog::Logger> logger;
  return logger;
}

// Keeps the text after the last slash, so "src/util/files.cc" becomes "files.cc"; a path without a
// slash is returned whole.
std::string_view baseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void init(const std::string& logPath) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(logPath, error);
  // This throws before any logger state changes, so log calls stay dropped.
  if (error) throw std::system_error(error, "log path " + logPath);
  util::createDirectoryIfNotExist(absolute.parent_path().string());
  trellog::Init({.LoggerLevel = "INFO",
                 .LoggerFile = absolute.string(),
                 .EnableRsyslog = false,
                 .RsyslogNetwork = "udp",
                 .RsyslogAddr = "",
                 .LogFormatText = true});
  auto logger = trellog::NewLogger(kComponent);
  {
    std::lock_guard lock(loggerMutex());
    theLogger() = std::move(logger);
  }
  detail::active.store(true, std::memory_order_release);
}

void resetForTesting() {
  detail::active.store(false, std::memory_order_release);
  std::lock_guard lock(loggerMutex());
  theLogger().reset();
}

namespace detail {

std::string describeException(const std::exception_ptr& error) {
  if (!error) return "<nil>";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void write(Level level, const std::source_location& where, const std::string& text) {
  std::shared_ptr<trellog::Logger> logger;
  {
    std::lock_guard lock(loggerMutex());
    logger = theLogger();
  }
  // Before init or after a reset the pointer is empty, and the call does nothing.
  if (!logger) return;
  std::string action = "[";
  action.append(baseName(where.file_name()))
      .append(":")
      .append(std::to_string(where.line()))
      .append("] ")
      .append(text);
  const trellog::LocatedText located(action, where);
  if (level == Level::kError) {
    // The library wants an error; its text is not part of a text line, so it stays empty.
    logger->Error(located, std::runtime_error(""));
  } else {
    logger->Info(located);
  }
}

}  // namespace detail
}  // namespace plyx::log
