#include "trellog/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// The log file is created owner-only: it records the user's activity, command lines included.
constexpr mode_t kLogFileMode = 0600;

[[noreturn]] void FailOpen(const std::string& file, int error) {
  if (error == ELOOP) {
    throw std::system_error(error, std::generic_category(),
                            "open " + file + ": a symbolic link stands at the log's name");
  }
  throw std::system_error(error, std::generic_category(), "open " + file);
}

// A link planted at the log's name would send every record, command lines included, into
// whatever file it points at; a FIFO would block the program. So the name is opened without
// following a link and without blocking, must be a regular file, and an existing file that
// others can read is made owner-only.
int OpenLogFile(const std::string& file) {
  const int fd = ::open(
      file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
      kLogFileMode);
  if (fd < 0) FailOpen(file, errno);
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    throw std::runtime_error("open " + file + ": not a regular file");
  } else if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid() &&
             ::fchmod(fd, info.st_mode & 07700) != 0) {
    error = errno;
  } else if (::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(fd);
    FailOpen(file, error);
  }
  return fd;
}

std::shared_ptr<Stream> OpenMainStream(const std::string& file) {
  if (file.empty()) return std::make_shared<FdStream>(STDOUT_FILENO, false);
  return std::make_shared<FdStream>(OpenLogFile(file), true);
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
