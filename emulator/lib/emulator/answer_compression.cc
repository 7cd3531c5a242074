/*
 * Compresses an answer body with brotli or gzip at level 1 when its content type and the client's
 * Accept-Encoding allow it, then removes Accept-Encoding from the request so the server library
 * leaves the body alone. compressAnswer picks the encoder and calls sendAsWritten only after it
 * has replaced the body and set Content-Encoding.
 */
#include "emulator/answer_compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <string>
#include <string_view>

namespace emulator {
namespace {

// The types the server library compresses.
bool compressible(std::string_view type) {
  // Non-text types must match the header value whole; any text/ type qualifies except
  // text/event-stream.
  return type == "image/svg+xml" || type == "application/javascript" ||
         type == "application/json" || type == "application/xml" ||
         type == "application/protobuf" || type == "application/xhtml+xml" ||
         (type.starts_with("text/") && type != "text/event-stream");
}

bool brotli(const std::string& body, std::string& out) {
  out.resize(BrotliEncoderMaxCompressedSize(body.size()));
  size_t size = out.size();
  // A zero bound means brotli cannot bound the output for a body this large, so the body stays
  // uncompressed; on success size shrinks to the bytes actually written.
  if (out.empty() || BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                                           reinterpret_cast<const uint8_t*>(body.data()), &size,
                                           reinterpret_cast<uint8_t*>(out.data())) != BROTLI_TRUE) {
    return false;
  }
  out.resize(size);
  return true;
}

bool gzip(const std::string& body, std::string& out) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound leaves room for the whole output, so one Z_FINISH call ends the stream; anything
  // short of Z_STREAM_END counts as failure.
  out.resize(deflateBound(&stream, body.size()));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}

}  // namespace

void compressAnswer(const httplib::Request& request, httplib::Response& response) {
  if (response.body.empty() || response.has_header("Content-Encoding") ||
      !compressible(response.get_header_value("Content-Type"))) {
    return;
  }
  const std::string accepted = request.get_header_value("Accept-Encoding");
  std::string encoded;
  const char* encoding = nullptr;
  // The header is searched as plain text: "gzip, deflate, br" picks brotli, "gzip" alone picks
  // gzip, and a failed brotli run falls through to gzip.
  if (accepted.find("br") != std::string::npos && brotli(response.body, encoded)) {
    encoding = "br";
  } else if (accepted.find("gzip") != std::string::npos && response.body.size() < (1u << 31) &&
             gzip(response.body, encoded)) {
    encoding = "gzip";
  }
  if (encoding == nullptr) return;
  response.body = std::move(encoded);
  response.set_header("Content-Encoding", encoding);
  sendAsWritten(request);
}

void sendAsWritten(const httplib::Request& request) {
  // The server library decides from the request's Accept-Encoding alone whether to compress;
  // the request object is the library's own, handed to us as const.
  const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
}

}  // namespace emulator
