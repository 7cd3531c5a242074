/*
 * Keeps a run's raw answer bodies under one mutex, so any thread may add or read them. Read bodies
 * are filed by decoded record type in arrival order. takeLatestRead pops the newest, replaceReads
 * collapses a type to one body, and forgetReads drops the type. Change answers form one ordered
 * list. Of the recording methods, only keepRead looks at the keeping mode; the others act in every
 * mode.
 */
#include "runtime/answer_recorder.h"

namespace plyx::runtime {

void AnswerRecorder::keepRead(std::type_index type, std::string_view body) {
  // keeping_ is const, so it is checked before the lock is taken.
  if (keeping_ != Keeping::Reads) return;
  std::lock_guard lock(mutex_);
  reads_[type].emplace_back(body);
}

std::vector<std::string> AnswerRecorder::readsOf(std::type_index type) const {
  std::lock_guard lock(mutex_);
  const auto found = reads_.find(type);
  // Returns a copy, so the caller holds nothing in the map once the lock is released; an unknown
  // type gives an empty list.
  return found == reads_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> AnswerRecorder::takeLatestRead(std::type_index type) {
  std::lock_guard lock(mutex_);
  const auto found = reads_.find(type);
  if (found == reads_.end() || found->second.empty()) return std::nullopt;
  // The emptied list stays in the map, so readsOf then returns an empty list.
  std::string latest = std::move(found->second.back());
  found->second.pop_back();
  return latest;
}

void AnswerRecorder::replaceReads(std::type_index type, std::string answer) {
  std::lock_guard lock(mutex_);
  reads_[type] = {std::move(answer)};
}

void AnswerRecorder::forgetReads(std::type_index type) {
  std::lock_guard lock(mutex_);
  reads_.erase(type);
}

void AnswerRecorder::keepChangeAnswer(std::string body) {
  std::lock_guard lock(mutex_);
  changeAnswers_.push_back(std::move(body));
}

std::vector<std::string> AnswerRecorder::changeAnswers() const {
  std::lock_guard lock(mutex_);
  return changeAnswers_;
}

void AnswerRecorder::assumeAnswer() {
  std::lock_guard lock(mutex_);
  answerAssumed_ = true;
}

bool AnswerRecorder::answerAssumed() const {
  std::lock_guard lock(mutex_);
  return answerAssumed_;
}

}  // namespace plyx::runtime
