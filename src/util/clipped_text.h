#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plyx::util {

/// How much of a server's answer a message or the log quotes at most.
inline constexpr std::size_t kQuotedAnswerBytes = 64 * 1024;

/// `text` unchanged when it holds at most `limit` bytes; otherwise its first `limit` bytes,
/// cut back to a whole UTF-8 character, followed by "... (<n> more bytes)". Keeps a hostile
/// answer from flooding the terminal or the log.
std::string clippedText(std::string_view text, std::size_t limit = kQuotedAnswerBytes);

}  // namespace plyx::util
