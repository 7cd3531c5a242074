#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace plyx::platform {

/// How many elements (objects and nulls) each top-level list of a JSON object holds, by key;
/// a key given twice counts the elements of both.
using TopListCounts = std::map<std::string, std::size_t, std::less<>>;

/// Texts shorter than this are not counted: their lists are short, and growing them costs
/// less than a second pass over the text.
inline constexpr std::size_t kCountTopListsFrom = 1 << 20;

/// The counts of `text`, without building anything, so that decoding can give every long
/// list its room at once; empty for a short text or one that does not parse (decoding then
/// reports why).
TopListCounts countTopLists(std::string_view text);

}  // namespace plyx::platform
