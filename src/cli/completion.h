#pragma once

#include <string>

namespace plyx::cli {

class Command;

/// Shell completion scripts, generated from the same tree declaration as help, so they
/// complete exactly the command words, aliases and flags the parser accepts.
std::string bashCompletion(const Command& root);
std::string zshCompletion(const Command& root);
std::string fishCompletion(const Command& root);

}  // namespace plyx::cli
