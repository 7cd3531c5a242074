#pragma once

#include <sys/types.h>

#include <string>

#include "support/process.h"

namespace plyx::test {

/// A program running in the background for the length of a test program, its output in a
/// log file; stopped with SIGTERM (SIGKILL after 20 seconds) when the object dies.
class BackgroundProcess {
 public:
  BackgroundProcess() = default;
  ~BackgroundProcess() { stop(); }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  /// Starts `argv`; false (with `error` set) when it could not be started.
  bool start(const std::vector<std::string>& argv, const std::string& logFile, std::string* error);
  bool running();
  void stop();

 private:
  pid_t pid_ = -1;
};

/// A private container engine and a private registry with basic authentication, started
/// together on first use and stopped when the test program ends. The engine listens on a
/// unix socket in a temporary folder, keeps its data there and has no network set-up of its
/// own; the registry listens on a loopback port, which the engine reaches over plain HTTP.
class LocalServices {
 public:
  /// The services of this test program, started on the first call.
  static LocalServices& instance();

  /// Empty when both run; otherwise why they could not be started.
  const std::string& failure() const { return failure_; }

  std::string engineHost() const { return "unix://" + folder_.path() + "/engine.sock"; }
  std::string engineSocket() const { return folder_.path() + "/engine.sock"; }
  /// "127.0.0.1:<port>".
  const std::string& registryHost() const { return registryHost_; }
  static constexpr const char* kRegistryUser = "robot";
  static constexpr const char* kRegistryPassword = "Registry-Pass-7";

  /// One request to the engine's API ("/v1.41/..."): status and body.
  std::pair<long, std::string> engine(const std::string& method, const std::string& path,
                                      const std::string& body = "") const;
  /// One GET of the registry's HTTP API with the registry credentials.
  std::pair<long, std::string> registry(const std::string& path,
                                        const std::string& accept = "") const;
  /// Whether the engine has an image of that name.
  bool hasImage(const std::string& name) const;
  /// Makes a one-layer image `name` from a tar of one file holding `content`.
  std::string importImage(const std::string& name, const std::string& content) const;

  ~LocalServices();

 private:
  LocalServices();
  bool startEngine();
  bool startRegistry();

  TempDir folder_;
  std::string failure_;
  std::string registryHost_;
  BackgroundProcess engine_;
  BackgroundProcess registry_;
};

}  // namespace plyx::test
