#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace plyx::util {

/// Why a Transform call stopped before handling all of its input.
enum class TransformError {
  kNone,
  kShortDst,  ///< the output buffer is full; call again with room
  kShortSrc,  ///< the tail may begin an occurrence; call again with more input
};

struct TransformResult {
  size_t written = 0;
  size_t consumed = 0;
  TransformError error = TransformError::kNone;
};

/// Replaces every occurrence of `oldBytes` with `newBytes` in a stream handled in chunks, as
/// used to rewrite names in relayed container-engine output. It keeps no state between
/// calls: unconsumed input must be offered again, followed by more.
class Transformer {
 public:
  Transformer(std::string oldBytes, std::string newBytes)
      : oldBytes_(std::move(oldBytes)), newBytes_(std::move(newBytes)) {}

  /// Transforms a prefix of `src` into `dst`. `atEOF` says that no input follows `src`.
  TransformResult Transform(std::span<char> dst, std::string_view src, bool atEOF) const;

  /// Nothing to reset: the transformer is stateless.
  void Reset() {}

 private:
  std::string oldBytes_;
  std::string newBytes_;
};

/// Copies `in` to `out` through `transformer`, chunk by chunk. Returns false when reading
/// `in` or writing `out` failed.
bool transformStream(const Transformer& transformer, std::istream& in, std::ostream& out);

}  // namespace plyx::util
