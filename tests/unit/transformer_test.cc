/*
 * Exercises Transformer, which replaces each occurrence of one byte string with another, through
 * its chunk call Transform and through transformStream. Transform reports the bytes written, the
 * bytes consumed and why it stopped. It stops on short input when a tail may begin a match and is
 * held back until more input or end of input. It stops on short room when the output buffer fills.
 * The drive helper repeats a caller's loop: it offers unconsumed bytes again and retries on short
 * room.
 */
#include "util/transformer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace plyx::util {
namespace {

// Feeds `chunks` as a stream reader would: unconsumed input is offered again with the next
// chunk, and the output buffer holds `dstSize` bytes.
std::string drive(const Transformer& t, const std::vector<std::string>& chunks, size_t dstSize) {
  // pending keeps what Transform left unconsumed and puts it ahead of the next chunk, so a match
  // split across chunks is seen whole.
  std::string output, pending;
  std::vector<char> dst(dstSize);
  for (size_t i = 0; i < chunks.size(); ++i) {
    pending += chunks[i];
    // atEOF is set only with the last chunk; it tells Transform that a held-back tail can no
    // longer grow into a match and must go out.
    bool atEOF = i + 1 == chunks.size();
    // The guard caps the retries, so a Transform that stops making progress fails the test instead
    // of hanging.
    for (int guard = 0; guard < 10000; ++guard) {
      TransformResult r = t.Transform(dst, pending, atEOF);
      output.append(dst.data(), r.written);
      pending.erase(0, r.consumed);
      // kShortDst means the buffer filled, so the same pending bytes are offered again; kShortSrc
      // or kNone move on to the next chunk.
      if (r.error != TransformError::kShortDst) break;
    }
  }
  // After the final atEOF call nothing may stay held back.
  EXPECT_TRUE(pending.empty()) << "left over: " << pending;
  return output;
}

TEST(Transformer, ReplacesAcrossChunkBoundaries) {
  struct Case {
    std::string oldBytes, newBytes;
    std::vector<std::string> chunks;
    std::string expected;
  };
  // For example, "aab" fed as "a", "aa", "ab" forms "aaaab"; the only match starts at offset 2,
  // giving "aa-". An empty pattern copies input unchanged.
  const std::vector<Case> cases = {
      {"ab", "X", {"xa", "by"}, "xXy"},
      {"ab", "X", {"a", "b", "a", "b"}, "XX"},
      {"aab", "-", {"a", "aa", "ab"}, "aa-"},
      {"host/ns", "proj", {"push host/", "ns/img host", "/ns"}, "push proj/img proj"},
      {"ab", "", {"ab", "xab"}, "x"},
      {"x", "long replacement", {"axbx"}, "along replacementblong replacement"},
      {"ab", "X", {"ends with a"}, "ends with a"},
      {"", "ignored", {"copied", " as is"}, "copied as is"},
      {"ab", "X", {""}, ""},
  };
  for (const Case& c : cases) {
    Transformer t(c.oldBytes, c.newBytes);
    // A 16-byte buffer forces kShortDst retries where output grows, since "long replacement" alone
    // fills it.
    for (size_t dstSize : {size_t{64}, size_t{16}}) {
      EXPECT_EQ(drive(t, c.chunks, dstSize), c.expected)
          << c.oldBytes << " -> " << c.newBytes << " with room " << dstSize;
    }
  }
}

TEST(Transformer, ReportsShortInputAndShortRoom) {
  struct Case {
    std::string oldBytes, newBytes, src;
    bool atEOF;
    size_t dstSize;
    std::string written;
    size_t consumed;
    TransformError error;
  };
  // In the first case, "x" goes out and "a" is held back (consumed 1, kShortSrc); given atEOF, the
  // same "xa" goes out whole. A replacement that does not fit is neither written nor consumed.
  const std::vector<Case> cases = {
      // The tail "a" may start "ab": it is kept back until more input comes.
      {"ab", "X", "xa", false, 8, "x", 1, TransformError::kShortSrc},
      {"abc", "X", "ab", false, 8, "", 0, TransformError::kShortSrc},
      {"abc", "X", "a", false, 8, "", 0, TransformError::kShortSrc},
      {"ab", "X", "xa", true, 8, "xa", 2, TransformError::kNone},
      // The replacement goes out whole or not at all.
      {"ab", "XYZ", "xxab", true, 4, "xx", 2, TransformError::kShortDst},
      {"ab", "XYZ", "ab", true, 2, "", 0, TransformError::kShortDst},
      {"ab", "X", "hello", true, 3, "hel", 3, TransformError::kShortDst},
      {"ab", "X", "hello", false, 3, "hel", 3, TransformError::kShortDst},
      {"", "X", "abc", false, 2, "ab", 2, TransformError::kShortDst},
      {"", "X", "abc", false, 3, "abc", 3, TransformError::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldBytes + " in " + c.src);
    std::vector<char> dst(c.dstSize);
    TransformResult r = Transformer(c.oldBytes, c.newBytes).Transform(dst, c.src, c.atEOF);
    EXPECT_EQ(std::string(dst.data(), r.written), c.written);
    EXPECT_EQ(r.consumed, c.consumed);
    EXPECT_EQ(r.error, c.error);
  }
}

// Many times the relay's buffer, so that occurrences straddle its reads; each line says
// what it must come out as.
TEST(transformStream, RelaysLargeStreams) {
  std::string input;
  std::string expected;
  // Each of the 20000 lines has one match and a trailing "registry/n" that begins the pattern but
  // never completes it, so held-back near misses must come out unchanged.
  for (int i = 0; i < 20000; ++i) {
    const std::string number = std::to_string(i);
    input += "line " + number + " registry/ns:tag registry/n\n";
    expected += "line " + number + " project:tag registry/n\n";
  }
  Transformer t("registry/ns", "project");
  std::istringstream in(input);
  std::ostringstream out;
  ASSERT_TRUE(transformStream(t, in, out));
  EXPECT_EQ(out.str(), expected);

  // Empty input succeeds and writes nothing.
  std::istringstream empty("");
  std::ostringstream none;
  EXPECT_TRUE(transformStream(t, empty, none));
  EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace plyx::util
