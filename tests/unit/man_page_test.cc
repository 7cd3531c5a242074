/*
 * Checks the manual page output: how roffText escapes text, that manPages rejects examples filed
 * under a command that does not exist, and that every manual example is a real call. shellWords
 * splits an example line into words. The last test walks those words down the command tree built
 * by newMainCommand. At each step it looks up flags on the node reached so far.
 */
#include "cli/man_page.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command.h"
#include "commands/main_command.h"
#include "commands/manual_examples.h"
#include "commands/manual_pages.h"
#include "config/user_config.h"

namespace plyx::cli {
namespace {

// Each "-" becomes "\-" and each backslash becomes "\e". A "." or "'" gets a "\&" before it only
// at the start of a line; inside a line it is left alone.
TEST(ManPageTest, RoffTextEscapesWhatRoffWouldRead) {
  const struct {
    std::string text;
    std::string roff;
  } cases[] = {
      {"plain words", "plain words"},
      {"--project -o", "\\-\\-project \\-o"},
      {".hidden at the start", "\\&.hidden at the start"},
      {"'quoted at the start", "\\&'quoted at the start"},
      {"it's. and 'this' inside", "it's. and 'this' inside"},
      {"C:\\path \\fB", "C:\\epath \\efB"},
      {"first\n.second\n'third", "first\n\\&.second\n\\&'third"},
  };
  for (const auto& c : cases) EXPECT_EQ(roffText(c.text), c.roff) << c.text;
}

TEST(ManPageTest, ExamplesOfACommandThatDoesNotExistAreAnError) {
  const auto root = commands::newMainCommand(config::UserConfig{});
  Manual manual = commands::plyxManual();
  // Adding an entry to a copy of the manual under the path "get nothing" is enough to make
  // manPages throw.
  manual.examples["get nothing"] = {{"Nothing.", "plyx get nothing"}};
  EXPECT_THROW(manPages(*root, manual), std::logic_error);
}

// The words of an example line: blanks separate, quotes group.
std::vector<std::string> shellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  // Zero means outside quotes; otherwise the variable holds the character that closes the quote.
  // Text inside quotes has no escapes.
  char quote = 0;
  for (char c : line) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      // Marking the word started here lets '' yield an empty word. Only a space ends a word, so a
      // tab stays inside one.
      inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Every example is a call of the command it illustrates, with flags that command accepts, so
// an example cannot outlive a renamed flag or command.
TEST(ManPageTest, ExamplesCallTheirCommandWithItsFlags) {
  const auto root = commands::newMainCommand(config::UserConfig{});
  const auto examples = commands::manualExamples();
  ASSERT_FALSE(examples.empty());
  for (const auto& [path, list] : examples) {
    ASSERT_FALSE(list.empty()) << path;
    for (const auto& example : list) {
      SCOPED_TRACE(example.commandLine);
      EXPECT_FALSE(example.purpose.empty());
      const auto words = shellWords(example.commandLine);
      ASSERT_FALSE(words.empty());
      EXPECT_EQ(words.front(), "plyx");
      const Command* node = root.get();
      bool valueNext = false;
      for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (valueNext) {
          valueNext = false;
        } else if (word.starts_with("--")) {
          // With no "=", find returns npos, and npos - 2 is still larger than the word, so substr
          // takes the rest. "--project=p" gives "project".
          const auto name = word.substr(2, word.find('=') - 2);
          const FlagSpec* flag = node->findFlag(name);
          ASSERT_NE(flag, nullptr) << word;
          valueNext = flag->type != FlagType::Bool && word.find('=') == std::string::npos;
        } else if (word.size() > 1 && word[0] == '-') {
          // Letters in a cluster such as "-fa" are looked up one by one, and the first non-bool
          // flag ends the scan. It takes the next word as its value only if it is the last letter;
          // otherwise the rest of the cluster is its value.
          for (std::size_t j = 1; j < word.size(); ++j) {
            const FlagSpec* flag = node->findShorthand(word[j]);
            ASSERT_NE(flag, nullptr) << word;
            if (flag->type != FlagType::Bool) {
              valueNext = j + 1 == word.size();
              break;
            }
          }
        } else if (node->isGroup()) {
          node = node->findChild(word);
          ASSERT_NE(node, nullptr) << word;
        }
      }
      EXPECT_FALSE(node->isGroup());
      EXPECT_EQ(node->path(), "plyx " + path);
    }
  }
}

}  // namespace
}  // namespace plyx::cli
