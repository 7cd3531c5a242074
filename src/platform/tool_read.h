#pragma once

#include "platform/call.h"

namespace plyx::platform {

/// How the reader of an app or workflow words the failures of a read. `failed` goes around
/// the call's own message for a failed send or an unexpected status; `undecodable` is the
/// whole wording of an answer that does not decode, which is not wrapped: decoding is the
/// reader's step, not the call's.
struct ReadWording {
  Wording failed;
  Wording undecodable;
};

/// A read call's messages with the reader's words laid over them.
inline CallMessages withReaderWords(const CallMessages& call, const ReadWording& reader) {
  const auto wrapped = [&](const Wording& own) {
    return Wording{reader.failed.before + own.before, own.after + reader.failed.after};
  };
  CallMessages messages = call;
  messages.sendFailed = wrapped(call.sendFailed);
  // An empty one means "as sendFailed", which must stay so.
  if (!call.buildFailed.before.empty() || !call.buildFailed.after.empty()) {
    messages.buildFailed = wrapped(call.buildFailed);
  }
  messages.badStatus = wrapped(call.badStatus);
  messages.undecodable = reader.undecodable;
  return messages;
}

}  // namespace plyx::platform
