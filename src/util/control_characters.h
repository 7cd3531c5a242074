#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace plyx::util {

/// `text` with its control characters shown visibly instead of acting on a terminal: every
/// C0 control but tab and line feed, DEL, and the C1 controls (U+0080 to U+009F, two bytes
/// in UTF-8) become "\x" and two lower-case hexadecimal digits per byte ("\x1b", "\xc2\x9b").
/// Everything else, including bytes that are not valid UTF-8, is kept.
std::string showControlCharacters(std::string_view text);

/// A stream buffer that passes everything to `target` in the form showControlCharacters
/// gives it. Put in front of a terminal, it keeps text that came from outside (server
/// answers, file contents) from moving the cursor, changing colours or the window title, or
/// hiding what was printed. Not for output that means to control the terminal.
class ControlCharacterFilter : public std::streambuf {
 public:
  explicit ControlCharacterFilter(std::streambuf& target) : target_(target) {}
  ~ControlCharacterFilter() override;

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;

 private:
  bool put(char c);
  bool flushLead();

  std::streambuf& target_;
  bool pendingLead_ = false;  ///< a 0xC2 byte that may start a C1 control
};

}  // namespace plyx::util
