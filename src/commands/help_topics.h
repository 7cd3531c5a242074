#pragma once

#include <optional>
#include <string>
#include <vector>

namespace plyx::commands {

/// The text of a help topic that is not a command (`plyx help environment`,
/// `plyx help exit-codes`), or nothing when `word` names no topic.
std::optional<std::string> helpTopic(const std::string& word);

/// A topic's word and what it is about, as completion offers it.
struct HelpTopicName {
  const char* word;
  const char* about;
};
std::vector<HelpTopicName> helpTopicNames();

}  // namespace plyx::commands
