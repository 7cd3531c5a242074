#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace plyx::cli {

/// One word a shell may offer, with the short description fish and zsh show beside it.
struct Candidate {
  std::string value;
  std::string description;
};

/// The kinds of name the platform knows that a value may complete to. The cli layer only
/// carries the kind; whoever builds the tree answers for it (NameLookup in
/// cli/line_completion.h). The enumerators read as the constants the declarations name them by
/// (commands/completion_names.h).
enum class NameKind {
  kProject,
  kApp,
  kWorkflow,
  /// References to another project's apps or workflows, as `import` takes them.
  kAppElsewhere,
  kWorkflowElsewhere,
  kJob,
  /// The tasks of the job the line names (its argument, or --job-id).
  kTask,
  kNotebook,
  kDataJob,
  kArchive,
  /// The names of the project's images, and the same as "<project>/<image>" references.
  kImage,
  kImageReference,
  kLabel,
  /// The help topics and the command words `help` takes.
  kHelpTopic,
};

/// What the shells offer for a value, a positional argument or a flag's: declared with the
/// command or the flag, so that which value completes to what is read from the tree like
/// help and usage. By default nothing, not even file names: most values name no file.
struct ValueCompletion {
  enum class Kind {
    Nothing,
    Files,  ///< the value is a path: the shell completes file names
    Words,  ///< one of a fixed set of words
    Names,  ///< names of a kind the platform knows, looked up when the shell asks
  };
  Kind kind = Kind::Nothing;
  std::vector<Candidate> words;
  /// Names: the kind of name.
  NameKind names = NameKind::kProject;
  /// A list in one word ("a,b"): each item completes after the last separator typed.
  char separator = 0;
};

inline ValueCompletion fileNames() {
  return {.kind = ValueCompletion::Kind::Files};
}

inline ValueCompletion fixedWords(std::vector<Candidate> words) {
  return {.kind = ValueCompletion::Kind::Words, .words = std::move(words)};
}

template <std::size_t N>
ValueCompletion fixedWords(const char* const (&words)[N]) {
  ValueCompletion values{.kind = ValueCompletion::Kind::Words};
  for (const char* word : words) values.words.push_back({word, ""});
  return values;
}

inline ValueCompletion namesOf(NameKind kind, char separator = 0) {
  return {.kind = ValueCompletion::Kind::Names, .names = kind, .separator = separator};
}

}  // namespace plyx::cli
