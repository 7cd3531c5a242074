#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "docker/engine_endpoint.h"

namespace plyx::docker {

// Error style: every operation throws EngineError with a text fit for a message; the texts
// never hold the registry authentication value.

/// An engine operation that could not start or that the engine refused.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Receives the engine's progress stream chunk by chunk as it arrives. An exception thrown
/// here stops the transfer and leaves the operation.
using StreamSink = std::function<void(std::string_view chunk)>;

/// A client of the Docker Engine API at one endpoint. Making one contacts nothing; the API
/// version (unless fixed) is negotiated with the engine on the first operation: the lower of
/// the engine's and kMaxApiVersion.
class EngineClient {
 public:
  explicit EngineClient(EngineEndpoint endpoint);

  /// The newest API version this client speaks.
  static constexpr const char* kMaxApiVersion = "1.41";

  /// Gives the local image `source` the name `target` (tag "latest" when it names none).
  void ImageTag(const std::string& source, const std::string& target);
  /// Pushes the one tag of `reference` to its registry with the authentication value `auth`,
  /// feeding the progress stream to `sink`.
  void ImagePush(const std::string& reference, const std::string& auth, const StreamSink& sink);
  /// Pulls the one tag of `reference` from its registry, for the engine's own platform.
  void ImagePull(const std::string& reference, const std::string& auth, const StreamSink& sink);
  /// Removes the name `reference` from the local engine; force on, untagged parents kept.
  void ImageRemove(const std::string& reference);

  const EngineEndpoint& endpoint() const { return endpoint_; }

 private:
  struct Answer {
    long status = 0;
    std::string body;
  };
  /// One request to `path` (below the version prefix when `versioned`), the body of the
  /// answer collected, or streamed to `sink` when the status is a success.
  Answer request(const std::string& method, const std::string& path, bool versioned,
                 const std::string& auth = "", const StreamSink* sink = nullptr,
                 std::string* apiVersionHeader = nullptr);
  const std::string& apiVersion();
  [[noreturn]] void refuse(const Answer& answer) const;
  void streamed(const std::string& method, const std::string& path, const std::string& auth,
                const StreamSink& sink);

  EngineEndpoint endpoint_;
  std::once_flag negotiated_;
  std::string version_;
};

/// A client for the endpoint of the process environment. Throws EngineSetupError.
EngineClient newDockerCli();

}  // namespace plyx::docker
