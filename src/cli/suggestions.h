#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plyx::cli {

class Command;

/// Edit distance (insertions, deletions, substitutions) between two words.
std::size_t editDistance(std::string_view a, std::string_view b);

/// Child words of `parent` that are within two edits of `typed` or start with it, compared
/// without regard to case, in the order help lists them.
std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed);

/// The error text for a word that names no child of `parent`, with the suggestion block.
std::string unknownCommandMessage(const Command& parent, std::string_view typed);

/// Double-quoted form with backslash escapes, as error messages show user text.
std::string quoted(std::string_view text);

}  // namespace plyx::cli
