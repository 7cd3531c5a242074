#include "trellog/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "basic_logger.h"
#include "trellog/config.h"
#include "trellog/syslog_writer.h"

namespace trellog {
namespace {

// The log file is created owner-only: it records the user's activity.
constexpr mode_t kLogFileMode = 0600;

std::shared_ptr<Stream> OpenMainStream(const std::string& file) {
  if (file.empty()) return std::make_shared<FdStream>(STDOUT_FILENO, false);
  const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + file);
  return std::make_shared<FdStream>(fd, true);
}

}  // namespace

std::shared_ptr<Logger> NewLogger(const std::string& component) {
  return NewLoggerExt(component, component);
}

std::shared_ptr<Logger> NewLoggerExt(const std::string& component,
                                     const std::string& application_id) {
  const Config config = CurrentConfig();
  const std::optional<LogLevel> level = ParseLogLevel(config.LoggerLevel);
  if (!level) throw std::runtime_error("unknown logger level: " + config.LoggerLevel);

  auto logger = std::make_shared<BasicLogger>(
      component, component, std::vector<std::shared_ptr<Sink>>{}, "", Data{}, config.LogFormatText);
  logger->RegisterSink(NewReconfigurableSink(
      NewWriterSink(OpenMainStream(config.LoggerFile), LogLevel::kDebug), *level));
  if (config.EnableRsyslog) {
    try {
      auto writer =
          syslog::Dial(component, application_id, config.RsyslogNetwork, config.RsyslogAddr);
      logger->RegisterSink(
          NewReconfigurableSink(NewWriterSink(std::move(writer), LogLevel::kDebug), *level));
    } catch (const std::exception& error) {
      std::cerr << error.what() << std::endl;
    }
  }
  return logger;
}

}  // namespace trellog
