#pragma once

#include <string>

namespace trellog {

/// Process-wide settings from which root loggers are created.
struct Config {
  /// Minimum level by name, case-insensitive: DEBUG, INFO, WARN, ERROR or FATAL.
  std::string LoggerLevel = "INFO";
  /// Log file path; empty sends records to the standard output.
  std::string LoggerFile;
  /// Also send records to a syslog collector.
  bool EnableRsyslog = false;
  /// Network of the syslog connection ("udp", "tcp", "unixgram", ...); empty picks a local
  /// syslog socket.
  std::string RsyslogNetwork = "udp";
  /// Address of the syslog collector: host:port, or a socket path for the unix networks.
  std::string RsyslogAddr = "127.0.0.1:5140";
  /// True writes text lines, false JSON records.
  bool LogFormatText = false;
};

/// Merges `config` into the process-wide settings: non-empty texts and true flags replace the
/// current values, while LogFormatText is always taken over. Meant for start-up, before the
/// first logger is created.
void Init(const Config& config);

/// A copy of the current process-wide settings.
Config CurrentConfig();

/// Restores the defaults, since Init alone can never clear a text or a flag again.
void ResetConfig();

}  // namespace trellog
