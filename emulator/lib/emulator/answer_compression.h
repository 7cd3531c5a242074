#pragma once

#include "emulator/http.h"

namespace emulator {

/// Compresses an answer's body for a client that accepts it: brotli when "br" is accepted,
/// else gzip, both at their fastest level. The server library would compress at brotli's
/// highest level instead, about 3 ms for a job detail, so that the emulator's own work would
/// dominate what benchmarks measure of the client; it is told the body is already encoded.
/// Bodies of types the server library would leave alone stay as they are.
void compressAnswer(const httplib::Request& request, httplib::Response& response);

/// Keeps the server library from compressing the answer to `request` itself: a body written
/// piece by piece then reaches the client piece by piece, and one compressed already is not
/// compressed twice.
void sendAsWritten(const httplib::Request& request);

}  // namespace emulator
