#pragma once

#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/context.h"

namespace plyx::runtime {

/// What one run keeps of the platform's answers, for the forms that show them as data. The
/// output wrappers of the commands own it for the length of the run and hand it down in the
/// Context; the platform call helper (platform/call.h) fills it. Reads and changes go through
/// it alike: each answer decoded into a record is kept as the text it came as, by the record's
/// type, so that the JSON and YAML forms print what the platform sent (every member in its
/// order, members no record declares included, numbers as written); each change's answer is
/// kept in order; in a dry run each change is shown instead of sent. Answers decoded on any
/// thread are kept.
class AnswerRecorder {
 public:
  /// What the run keeps.
  enum class Keeping {
    Reads,    ///< the answers of reads, for a read printing a form for scripts
    Changes,  ///< the answers of changes, for a change printing a form for scripts
    DryRun,   ///< nothing: changes are shown instead of sent
  };

  /// `shownChanges` is where a dry run shows each change request, one JSON object per line.
  explicit AnswerRecorder(Keeping keeping, std::ostream* shownChanges = nullptr)
      : keeping_(keeping), shownChanges_(shownChanges) {}
  AnswerRecorder(const AnswerRecorder&) = delete;
  AnswerRecorder& operator=(const AnswerRecorder&) = delete;

  bool dryRun() const { return keeping_ == Keeping::DryRun; }
  std::ostream* shownChanges() const { return shownChanges_; }

  /// Keeps `body` as the latest answer decoded into `type`, when reads are kept.
  void keepRead(std::type_index type, std::string_view body);
  /// The answers decoded into `type` so far, in order.
  std::vector<std::string> readsOf(std::type_index type) const;
  /// Hands over the latest answer decoded into `type`, if any.
  std::optional<std::string> takeLatestRead(std::type_index type);
  /// Replaces the answers of `type` by one (the pages of a list read whole, joined).
  void replaceReads(std::type_index type, std::string answer);
  /// Drops the answers of `type`, so that its records are printed instead.
  void forgetReads(std::type_index type);

  /// Keeps the body of the platform's answer to a change that was sent.
  void keepChangeAnswer(std::string body);
  /// The bodies of the platform's answers to the changes sent, in order.
  std::vector<std::string> changeAnswers() const;

  /// A dry run took an answer it never received as empty; a later request may depend on it.
  void assumeAnswer();
  bool answerAssumed() const;

 private:
  const Keeping keeping_;
  std::ostream* const shownChanges_;
  mutable std::mutex mutex_;
  std::map<std::type_index, std::vector<std::string>> reads_;
  std::vector<std::string> changeAnswers_;
  bool answerAssumed_ = false;
};

/// Whether the command running in `ctx` only shows its changes.
inline bool isDryRun(const Context& ctx) {
  return ctx.answers != nullptr && ctx.answers->dryRun();
}

}  // namespace plyx::runtime
