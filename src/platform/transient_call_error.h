#pragma once

#include "platform/call.h"

namespace plyx::platform {

/// A failed call whose answer says "not now" (429, 502, 503, 504) or that got none before
/// any answer began, as net::isTransient tells: a read that failed so may succeed later.
/// The client has already made its attempts; a poll that can wait longer (a wait for jobs, a
/// followed log) catches it to poll again, and everything else takes it as a CallError.
class TransientCallError : public CallError {
 public:
  using CallError::CallError;
};

}  // namespace plyx::platform
