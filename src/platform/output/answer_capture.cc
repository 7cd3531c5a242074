/*
 * Keeps, while an AnswerCapture object lives, the raw text of every platform answer by the record
 * type it was decoded into, and lets a command read, take, replace or drop those texts. All state
 * sits behind one global pointer guarded by one mutex; the constructor creates the store, the
 * destructor deletes it, and every static call does nothing, or returns nothing, while the pointer
 * is null. joinPages is separate and stitches paged list answers into one JSON object from their
 * spans.
 */
#include "platform/output/answer_capture.h"

#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/json_spans.h"

namespace plyx::platform {
namespace {

struct Captured {
  // One vector per type, holding bodies in the order they were decoded.
  std::map<std::type_index, std::vector<std::string>> answers;
};

// Set while an AnswerCapture lives.
Captured* current = nullptr;
// Guards `current` and the store it points to for every call, so answers decoded on any thread can
// be kept.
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
  // operator[] creates the type's list on its first answer.
  current->answers[type].emplace_back(body);
}

std::vector<std::string> AnswerCapture::answersOf(std::type_index type) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return {};
  const auto found = current->answers.find(type);
  // Returns a copy, so the caller's list is unaffected by later keeps.
  return found == current->answers.end() ? std::vector<std::string>{} : found->second;
}

std::optional<std::string> AnswerCapture::takeLatest(std::type_index type) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return std::nullopt;
  const auto found = current->answers.find(type);
  if (found == current->answers.end() || found->second.empty()) return std::nullopt;
  // The newest answer is the last one pushed, so taking it shortens the list by one.
  std::string latest = std::move(found->second.back());
  found->second.pop_back();
  return latest;
}

void AnswerCapture::replace(std::type_index type, std::string answer) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return;
  // Any earlier answers of the type are dropped, leaving exactly one.
  current->answers[type] = {std::move(answer)};
}

void AnswerCapture::forget(std::type_index type) {
  std::lock_guard lock(currentMutex);
  if (current == nullptr) return;
  current->answers.erase(type);
}

std::string joinPages(const std::vector<std::string>& pages, const std::string& rowsKey,
                      const std::vector<std::vector<bool>>& kept) {
  // One kept list per page is required; any mismatch gives "".
  if (pages.empty() || pages.size() != kept.size()) return "";
  std::string rows;
  std::string_view count;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const auto members = objectMembers(pages[n]);
    if (!members) return "";
    std::optional<std::vector<std::string_view>> elements;
    for (const JsonMemberSpan& member : *members) {
      // If a key appears twice in a page, the later value wins.
      if (member.key == rowsKey) elements = arrayElements(member.value);
      // Overwritten on every page that has "count", so the last such page decides.
      if (member.key == "count") count = member.value;
    }
    if (!elements || elements->size() != kept[n].size()) return "";
    for (std::size_t row = 0; row < elements->size(); ++row) {
      // For pages of two and one rows with kept {{true,false},{true}}, the rows become the first
      // page's first row then the second page's only row.
      if (!kept[n][row]) continue;
      if (!rows.empty()) rows += ',';
      rows += (*elements)[row];
    }
  }
  // Already read successfully in the loop, so the dereference below holds.
  const auto firstMembers = objectMembers(pages.front());
  std::string whole = "{";
  for (const JsonMemberSpan& member : *firstMembers) {
    if (whole.size() > 1) whole += ',';
    whole.append("\"").append(member.key).append("\":");
    if (member.key == rowsKey) {
      whole.append("[").append(rows).append("]");
    } else {
      // Every other member of the first page is copied as its original text.
      whole.append(member.key == "count" ? count : member.value);
    }
  }
  return whole + "}";
}

}  // namespace plyx::platform
