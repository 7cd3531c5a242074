/*
 * Gives the process one shared table of the four image operations, where each lambda holds its own
 * LazyClient, so an engine client is built from the environment only when that operation first
 * runs. LazyClient builds under a mutex and turns a setup failure into EngineClientError while
 * leaving client_ empty, so the next call tries again. bindDefaultImageOperations overwrites the
 * table with new lazy clients and drops any replaced slots.
 */
#include "docker/image_operations.h"

#include <memory>
#include <mutex>

namespace plyx::docker {
namespace {

/// One engine client, made on first use.
class LazyClient {
 public:
  EngineClient& get() {
    std::lock_guard lock(mutex_);
    // An empty client_ means the client was never built or the last attempt threw.
    if (!client_) {
      try {
        client_ = std::make_unique<EngineClient>(engineEndpointFromEnvironment());
      } catch (const EngineSetupError& e) {
        throw EngineClientError(std::string("failed to initialize a new docker API client, ") +
                                e.what());
      }
    }
    return *client_;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<EngineClient> client_;
};

ImageOperations defaultOperations() {
  // Lambda copies share one LazyClient through the shared_ptr, so copies of a slot reuse its
  // client.
  auto tag = std::make_shared<LazyClient>();
  auto push = std::make_shared<LazyClient>();
  auto pull = std::make_shared<LazyClient>();
  auto remove = std::make_shared<LazyClient>();
  return {
      .ImageTag = [tag](const std::string& source,
                        const std::string& target) { tag->get().ImageTag(source, target); },
      .ImagePush = [push](const std::string& reference, const std::string& auth,
                          const StreamSink& sink) { push->get().ImagePush(reference, auth, sink); },
      .ImagePull = [pull](const std::string& reference, const std::string& auth,
                          const StreamSink& sink) { pull->get().ImagePull(reference, auth, sink); },
      .ImageRemove =
          [remove](const std::string& reference) { remove->get().ImageRemove(reference); },
  };
}

}  // namespace

ImageOperations& imageOperations() {
  // Filled once on first call; later calls return the same table.
  static ImageOperations operations = defaultOperations();
  return operations;
}

void bindDefaultImageOperations() {
  imageOperations() = defaultOperations();
}

}  // namespace plyx::docker
