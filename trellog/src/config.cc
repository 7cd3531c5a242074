/*
 * Holds the process-wide Config behind one mutex; Init merges into it, CurrentConfig copies it out
 * and ResetConfig restores the defaults.
 */
#include "trellog/config.h"

#include <mutex>

namespace trellog {
namespace {

// Function-local statics are created on first use, so calls made while other files are still being
// statically initialized still find them.
std::mutex& ConfigMutex() {
  static std::mutex mutex;
  return mutex;
}

Config& Current() {
  static Config config;
  return config;
}

void MergeText(std::string& into, const std::string& value) {
  if (!value.empty()) into = value;
}

}  // namespace

void Init(const Config& config) {
  std::lock_guard lock(ConfigMutex());
  Config& current = Current();
  MergeText(current.LoggerLevel, config.LoggerLevel);
  MergeText(current.LoggerFile, config.LoggerFile);
  if (config.EnableRsyslog) current.EnableRsyslog = true;
  MergeText(current.RsyslogNetwork, config.RsyslogNetwork);
  MergeText(current.RsyslogAddr, config.RsyslogAddr);
  current.LogFormatText = config.LogFormatText;
}

Config CurrentConfig() {
  std::lock_guard lock(ConfigMutex());
  return Current();
}

void ResetConfig() {
  std::lock_guard lock(ConfigMutex());
  Current() = Config{};
}

}  // namespace trellog
