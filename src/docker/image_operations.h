#pragma once

#include <functional>
#include <string>

#include "docker/engine_client.h"
#include "runtime/errors.h"

namespace plyx::docker {

/// No engine client could be made from the environment: "failed to initialize a new docker
/// API client, <cause>". It ends the command that needed the engine and no other.
class EngineClientError : public runtime::CommandError {
 public:
  using runtime::CommandError::CommandError;
};

/// The four engine operations the image commands use, replaceable as a whole or one by one
/// (tests put recorders in). Each throws EngineError when the engine fails it.
struct ImageOperations {
  std::function<void(const std::string& source, const std::string& target)> ImageTag;
  std::function<void(const std::string& reference, const std::string& auth, const StreamSink&)>
      ImagePush;
  std::function<void(const std::string& reference, const std::string& auth, const StreamSink&)>
      ImagePull;
  std::function<void(const std::string& reference)> ImageRemove;
};

/// The process's operations. Each is bound to its own engine client, made from the
/// environment when that operation is first used, so a malformed DOCKER_HOST stops only the
/// commands that talk to the engine (EngineClientError), and a failed attempt is tried again
/// on the next use.
ImageOperations& imageOperations();

/// Binds every slot to a fresh lazily made client again, dropping replacements.
void bindDefaultImageOperations();

}  // namespace plyx::docker
