#include "platform/task/task_log.h"

#include <ostream>

#include "net/http_client.h"
#include "net/url.h"
#include "runtime/context.h"
#include "runtime/errors.h"
#include "util/files.h"

namespace plyx::platform {
namespace {

constexpr const char* kSaveFailed = "get task log content failed, ";
// The log file is as readable as any file the user's tools write.
constexpr mode_t kLogMode = 0644;

// The command shell logs the failure it reports.
[[noreturn]] void failSaving(const std::string& cause) {
  throw runtime::CommandError(kSaveFailed + cause);
}

void saveTaskLog(const runtime::Context& ctx, const std::string& content, const std::string& path) {
  if (path == kLogToStandardOutput) {
    ctx.out << content << std::flush;
    return;
  }
  try {
    util::writeFileAtomically(path, content, kLogMode);
  } catch (const std::exception& e) {
    failSaving(e.what());
  }
}

}  // namespace

// The link leads to storage outside the platform: it gets neither the token nor the
// platform's headers, only the transport settings (proxy, time limits, certificate checks).
std::string downloadStoredTaskLog(const runtime::Context& ctx, const std::string& link) {
  const auto url = net::parseUrl(link);
  if (!url || (url->scheme != "https" && url->scheme != "http")) {
    failSaving("the log link is not an http or https address");
  }
  net::HttpResponse answer = net::sendRequest(ctx.http, {.method = "GET", .url = link}, "");
  if (answer.failed()) failSaving(answer.error);
  if (answer.status < 200 || answer.status > 299) {
    failSaving("the log link answered with status " + std::to_string(answer.status));
  }
  return std::move(answer.body);
}

std::string taskLogLine(const JobLog& line) {
  return line.CollectTime + " " + line.Content + "\n";
}

std::string taskLogText(const JobLogResponse& log) {
  std::string text;
  for (const auto& line : log.Logs) text += taskLogLine(line);
  return text;
}

void recordLog(const runtime::Context& ctx, const JobLogResponse& log, const std::string& path,
               std::ostream& remarks) {
  if (!log.Logs.empty()) {
    saveTaskLog(ctx, taskLogText(log), path);
    return;
  }
  if (log.LogStorageLink.empty()) {
    remarks << "there is no log data available\n";
    return;
  }
  remarks << "Logs have been dumped. Download them at the following address: " << log.LogStorageLink
          << "\n";
  saveTaskLog(ctx, downloadStoredTaskLog(ctx, log.LogStorageLink), path);
}

}  // namespace plyx::platform
