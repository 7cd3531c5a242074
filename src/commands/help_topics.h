#pragma once

#include <optional>
#include <string>

namespace plyx::commands {

/// The text of a help topic that is not a command (`plyx help environment`,
/// `plyx help exit-codes`), or nothing when `word` names no topic.
std::optional<std::string> helpTopic(const std::string& word);

}  // namespace plyx::commands
