#pragma once

#include <cstddef>
#include <iterator>
#include <string>

namespace plyx::util {

/// Reads a text front to back exactly once and hands the memory pages already read back to
/// the system as it goes, so that decoding a large answer into records does not hold the
/// whole answer beside them until the end. The text's content is lost as it is read: the
/// reader owns the text, and nothing may look at it once read.
class PageReleasingReader {
 public:
  /// Pages are given back in steps of at least this many bytes, to keep system calls rare.
  static constexpr std::size_t kReleaseStep = 1 << 20;

  explicit PageReleasingReader(std::string text);
  ~PageReleasingReader();
  PageReleasingReader(const PageReleasingReader&) = delete;
  PageReleasingReader& operator=(const PageReleasingReader&) = delete;

  /// A single-pass iterator over the text's bytes (what a parser reading characters needs).
  class Cursor {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Cursor() = default;
    const char& operator*() const { return *at_; }
    Cursor& operator++() {
      if (++at_ >= reader_->nextRelease_) reader_->releaseBefore(at_);
      return *this;
    }
    Cursor operator++(int) {
      Cursor before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Cursor& a, const Cursor& b) { return a.at_ == b.at_; }

   private:
    friend class PageReleasingReader;
    Cursor(PageReleasingReader* reader, const char* at) : reader_(reader), at_(at) {}
    PageReleasingReader* reader_ = nullptr;
    const char* at_ = nullptr;
  };

  Cursor begin() { return {this, text_.data()}; }
  Cursor end() { return {this, text_.data() + text_.size()}; }

  /// Bytes given back so far (whole pages).
  std::size_t releasedBytes() const { return released_; }

 private:
  void releaseBefore(const char* at);

  std::string text_;
  const char* releasedTo_ = nullptr;
  const char* nextRelease_ = nullptr;
  std::size_t released_ = 0;
};

}  // namespace plyx::util
