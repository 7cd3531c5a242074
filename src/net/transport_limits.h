#pragma once

#include <chrono>
#include <cstddef>

namespace plyx::net {

/// Time limits of the shared client. curl has no separate handshake limit, so the connect
/// limit bounds name lookup, TCP and TLS together (connect + tlsHandshake), and a progress
/// check enforces the handshake limit from the moment TCP is up and the response-header
/// limit from the moment the request is fully sent. Once the headers are in, a body whose
/// average rate over any `bodyStall` window stays below `minBodyRate` bytes per second fails
/// instead of dripping on for ever; there is no overall limit.
///
/// Every answer is held in memory whole, so its body is refused once it grows past
/// `maxBodyBytes`, counted after decompression: a small compressed bomb is stopped while it
/// inflates, not after.
struct TransportLimits {
  std::chrono::milliseconds connect = std::chrono::seconds(30);
  std::chrono::milliseconds tlsHandshake = std::chrono::seconds(10);
  std::chrono::milliseconds responseHeaders = std::chrono::seconds(300);
  std::chrono::milliseconds bodyStall = std::chrono::seconds(300);
  double minBodyRate = 1.0;
  std::size_t maxBodyBytes = std::size_t{256} << 20;
  std::chrono::seconds keepAlive = std::chrono::seconds(30);
};

}  // namespace plyx::net
