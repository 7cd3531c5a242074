/*
 * Builds the "unknown command" error text and its "Did you mean this?" block. The typed word and
 * each child word of the parent are lowercased, then a child is offered when it is within two
 * edits of the typed word or starts with it, in the order sortedChildren gives. quoted wraps user
 * text and the command path in double quotes and escapes control characters so they show up in
 * messages. editDistance keeps only one row of the usual dynamic-programming table.
 */
#include "cli/suggestions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <numeric>

#include "cli/command.h"

namespace plyx::cli {
namespace {

// Two edits is the cutoff: "sevrer" against "server" takes two substitutions, so it is still
// offered.
constexpr std::size_t kSuggestionDistance = 2;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// row[j] holds the distance from the first i characters of a to the first j of b, and diagonal
// keeps the previous row's row[j-1] before it is overwritten. Memory grows only with b, and "cat"
// against "cut" gives 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed) {
  const auto needle = lower(typed);
  std::vector<std::string> out;
  for (const auto* child : parent.sortedChildren()) {
    const auto word = lower(child->word());
    // The prefix test catches abbreviations that are more than two edits away: "pro" offers
    // "project" at distance 4. An empty typed word is a prefix of every child.
    if (editDistance(needle, word) <= kSuggestionDistance || word.starts_with(needle)) {
      out.push_back(child->word());
    }
  }
  return out;
}

std::string unknownCommandMessage(const Command& parent, std::string_view typed) {
  std::string message =
      "unknown command " + cli::quoted(typed) + " for " + cli::quoted(parent.path());
  const auto suggestions = suggestionsFor(parent, typed);
  if (!suggestions.empty()) {
    message += "\n\nDid you mean this?\n";
    for (const auto& s : suggestions) message += "\t" + s + "\n";
  }
  return message;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Other control bytes below 0x20, and DEL, become \xNN, so "\x01" is shown as \x01. Bytes
        // from 0x80 up are copied unchanged, which keeps multi-byte UTF-8 sequences as they were
        // typed.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace plyx::cli
