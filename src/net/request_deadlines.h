#pragma once

#include <chrono>
#include <optional>

#include "net/transport_limits.h"

namespace plyx::net {

/// The time limits of one request as moments, shared by all its attempts: each limit runs from
/// the moment the request first reached its phase (the first attempt, as a rule) and is not
/// started over by another attempt. So a server that stalls costs a command one limit, not
/// one limit per attempt. The transfer fills in the later phases as it reaches them.
struct RequestDeadlines {
  using Clock = std::chrono::steady_clock;

  /// Connection set-up, TLS included (the transfer library's connect limit).
  Clock::time_point connectBy;
  /// The TLS handshake: from the moment TCP was first up.
  std::optional<Clock::time_point> handshakeBy;
  /// The answer's headers: from the moment the request was first sent whole.
  std::optional<Clock::time_point> headersBy;

  static RequestDeadlines startingAt(Clock::time_point firstAttempt,
                                     const TransportLimits& limits) {
    return {firstAttempt + limits.connect + limits.tlsHandshake, std::nullopt, std::nullopt};
  }

  /// The time the answer's headers still have, once they are waited for.
  std::optional<std::chrono::milliseconds> headerTimeLeft(Clock::time_point now) const {
    if (!headersBy) return std::nullopt;
    return std::chrono::floor<std::chrono::milliseconds>(*headersBy - now);
  }
};

}  // namespace plyx::net
