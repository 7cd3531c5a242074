#pragma once

#include <string>
#include <vector>

namespace plyx::cli {

/// Replaces the values of secret-bearing flags so an invocation can be logged. The parser
/// always receives the real arguments; this copy is for the log only.
///
/// A word following one of the flag words "-s", "--sk", "-w", "--password", "--http-proxy",
/// "-p" (as typed, so "-s -w X" hides both "-w" and "X") is replaced whole; a word that
/// carries such a flag's value inside it keeps the flag part ("--sk=***", "-s***").
/// Spellings the parser rejects but a user may have meant for these flags count too: another
/// case ("--SK"), an abbreviation ("--s", "--pass") or a misspelling of the long names
/// ("--pasword"); in a group of short flags ("-dvsX") everything after the first of s, w, p,
/// and the next word too, unless it is a flag, when the group starts with one of them
/// ("-wrong V", "-password V": a long name typed with one dash, its value following).
/// The program path (element 0) is never masked.
std::vector<std::string> maskArguments(const std::vector<std::string>& argv);

/// One flag word with a secret value inside it masked as above, for error messages that quote
/// the word; other words unchanged.
std::string maskFlagWord(const std::string& word);

/// The list as "[a b c]", the form the invocation log line uses.
std::string bracketed(const std::vector<std::string>& words);

inline constexpr const char* kMask = "************";

}  // namespace plyx::cli
