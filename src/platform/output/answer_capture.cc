#include "platform/output/answer_capture.h"
#include "util/json_text.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace plyx::platform {
namespace {

struct Captured {
  std::map<std::type_index, std::vector<std::string>> answers;
};

// Set while an AnswerCapture lives.
Captured* current = nullptr;
std::mutex currentMutex;

}  // namespace

AnswerCapture::AnswerCapture() {
  std::lock_guard lock(currentMutex);
  current = new Captured();
}

AnswerCapture::~AnswerCapture() {
  std::lock_guard lock(currentMutex);
  delete current;
  current = nullptr;
}

void AnswerCapture::keep(std::type_index type, std::string_view body) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return;
  current->answers[type].emplace_back(body);
}

std::vector<std::string> AnswerCapture::answersOf(std::type_index type) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return {};
  const auto found = current->answers.find(type);
  return found == current->answers.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> AnswerCapture::takeLatest(std::type_index type) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return std::nullopt;
  const auto found = current->answers.find(type);
  if (found == current->answers.end() || found->second.empty()) return std::nullopt;
  std::string latest = std::move(found->second.back());
  found->second.pop_back();
  return latest;
}

void AnswerCapture::replace(std::type_index type, std::string answer) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return;
  current->answers[type] = {std::move(answer)};
}

std::string joinPages(const std::vector<std::string>& pages, const std::string& rowsKey) {
  using Json = nlohmann::ordered_json;
  Json whole;
  for (const std::string& text : pages) {
    Json page = util::parseOrderedJsonOrDiscarded(text);
    if (!page.is_object() || !page.contains(rowsKey) || !page[rowsKey].is_array()) return "";
    if (whole.is_null()) {
      whole = std::move(page);
      continue;
    }
    for (auto& row : page[rowsKey]) whole[rowsKey].push_back(std::move(row));
    if (page.contains("count")) whole["count"] = std::move(page["count"]);
  }
  return whole.is_null() ? "" : util::dumpJsonReplacingInvalid(whole);
}

}  // namespace plyx::platform
