#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "util/json_tokens.h"

namespace plyx::platform {

// Error style: indentJson throws JsonIndentError for text that is not one JSON value;
// formatJsonLine cannot fail.

/// Text that is not exactly one JSON value (surrounding white space aside), or nested deeper
/// than util::kMaxJsonDepth.
using JsonIndentError = util::JsonSyntaxError;

/// Re-indents one JSON value: one member or element per line, each nesting level indented
/// by `indent`, ": " after keys, empty objects and arrays kept as "{}" and "[]". Every token
/// is copied byte for byte (numbers, escapes and member order stay as sent), so nothing is
/// lost as a parse and re-serialisation would lose it. Leading white space is dropped and
/// trailing white space kept. Throws JsonIndentError.
std::string indentJson(std::string_view json, std::string_view indent);

/// Writes what indentJson returns, less its trailing white space, to `out` a piece at a time,
/// so that a long answer is never held a second time; nothing is written for text that is
/// not JSON. Throws JsonIndentError.
void writeIndentedJson(std::ostream& out, std::string_view json, std::string_view indent);

/// Throws JsonIndentError exactly when indentJson would, without building its result: for
/// answers that are decoded rather than shown.
void checkJson(std::string_view json);

/// A response body as message text: JSON re-indented with one tab per level, any other
/// body (an HTML error page of a proxy, say) unchanged, the empty body empty.
std::string formatJsonLine(std::string_view body);

}  // namespace plyx::platform
