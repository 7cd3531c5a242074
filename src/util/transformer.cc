/*
 * Rewrites occurrences of a byte pattern through a stateless Transform, which returns how far it
 * got and why it stopped. A streaming loop keeps the unconsumed input in a pending buffer, offers
 * it again with the next chunk read, and writes each call's output straight away. kShortSrc makes
 * the loop read more input, and kShortDst makes it call again without reading. The end of input is
 * passed on so that the held-back tail is finally flushed.
 */
#include "util/transformer.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <vector>

namespace plyx::util {

namespace {

// Appends as much of `bytes` as fits; returns how much did.
size_t copyInto(std::span<char> dst, size_t& written, std::string_view bytes) {
  size_t count = std::min(bytes.size(), dst.size() - written);
  std::memcpy(dst.data() + written, bytes.data(), count);
  written += count;
  return count;
}

}  // namespace

TransformResult Transformer::Transform(std::span<char> dst, std::string_view src,
                                       bool atEOF) const {
  TransformResult result;
  const size_t n = oldBytes_.size();
  if (n == 0) {
    // With an empty pattern the input is copied unchanged.
    result.consumed = copyInto(dst, result.written, src);
    if (result.consumed < src.size()) result.error = TransformError::kShortDst;
    return result;
  }
  while (true) {
    std::string_view rest = src.substr(result.consumed);
    size_t found = rest.find(oldBytes_);
    if (found != std::string_view::npos) {
      size_t copied = copyInto(dst, result.written, rest.substr(0, found));
      result.consumed += copied;
      // The replacement goes out whole or not at all, so that `consumed` never splits it.
      if (copied < found || dst.size() - result.written < newBytes_.size()) {
        result.error = TransformError::kShortDst;
        return result;
      }
      copyInto(dst, result.written, newBytes_);
      // Consumption skips the whole match, so the inserted bytes are never searched again.
      result.consumed += n;
      continue;
    }
    if (atEOF) {
      result.consumed += copyInto(dst, result.written, rest);
      if (result.consumed < src.size()) result.error = TransformError::kShortDst;
      return result;
    }
    // The last n-1 bytes may be the start of an occurrence completed by the next chunk.
    if (rest.size() >= n - 1) {
      // For old "abc" and rest "xyzab", safe is 3: "xyz" goes out and "ab" waits for the next
      // chunk.
      size_t safe = rest.size() - (n - 1);
      size_t copied = copyInto(dst, result.written, rest.substr(0, safe));
      result.consumed += copied;
      if (copied < safe) {
        result.error = TransformError::kShortDst;
        return result;
      }
    }
    result.error = TransformError::kShortSrc;
    return result;
  }
}

bool transformStream(const Transformer& transformer, std::istream& in, std::ostream& out) {
  constexpr size_t kChunk = 32 * 1024;
  std::string pending;
  std::vector<char> chunk(kChunk);
  std::vector<char> dst(kChunk);
  bool atEOF = false;
  bool needInput = true;
  while (true) {
    if (needInput && !atEOF) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      pending.append(chunk.data(), static_cast<size_t>(in.gcount()));
      if (in.bad()) return false;
      // Once EOF is seen no further read is attempted, and the pending bytes keep being offered
      // until they are done.
      atEOF = in.eof();
    }
    TransformResult r = transformer.Transform(dst, pending, atEOF);
    out.write(dst.data(), static_cast<std::streamsize>(r.written));
    if (!out) return false;
    pending.erase(0, r.consumed);
    if (r.error == TransformError::kShortDst) {
      // No progress means the buffer cannot hold even one replacement.
      if (r.written == 0 && r.consumed == 0) dst.resize(dst.size() * 2);
      needInput = false;
      continue;
    }
    if (atEOF && r.error == TransformError::kNone) return true;
    // Any other outcome, kShortSrc or a finished call before EOF, fetches more input.
    needInput = true;
  }
}

}  // namespace plyx::util
