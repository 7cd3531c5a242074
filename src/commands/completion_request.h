#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace plyx::commands {

/// Answers the hidden command the completion scripts call (`plyx __complete <words...>`,
/// cli/completion.h): what the tree and, for names, the platform offer for the last word of
/// `words`, printed to `out`. It reads the settings without changing them and uses the token
/// an earlier run cached, or else makes one token request as a command would (decrypting the
/// stored secret, caching the token); it never prompts, writes nothing to standard error,
/// and prints no names at all when the platform has not answered within its patience
/// (kCompletionPatience). Returns the exit status, always 0.
int answerCompletion(const std::vector<std::string>& words, std::ostream& out);

}  // namespace plyx::commands
