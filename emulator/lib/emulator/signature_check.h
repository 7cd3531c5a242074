#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "emulator/model.h"
#include "emulator/request_recorder.h"
#include "emulator/state.h"

namespace emulator {

/// The user whose access key signed a request, or why the signature was refused.
struct SignatureCheck {
  std::optional<User> user;
  std::string refusal;
};

/// Checks the access-key signature of a token request by recomputing it with the secret key
/// stored for `accessKeyId` (the id named in the request body). `request.path` must be the
/// path as sent. The signing time may differ from `now` by the state's allowed clock skew.
SignatureCheck checkAccessKeySignature(const RecordedRequest& request, std::string_view accessKeyId,
                                       const State& state,
                                       std::chrono::system_clock::time_point now);

}  // namespace emulator
