#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace plyx::platform {

/// While one lives (a read that prints a form for scripts), every answer the platform call
/// helper decodes into a record is also kept as the text it came as, by the record's type,
/// so that the JSON and YAML forms print what the platform sent: every member in its order,
/// members no record declares included, numbers as written. Records stay what tables and
/// texts are made of. One at a time per process; answers decoded on any thread are kept.
class AnswerCapture {
 public:
  AnswerCapture();
  ~AnswerCapture();
  AnswerCapture(const AnswerCapture&) = delete;
  AnswerCapture& operator=(const AnswerCapture&) = delete;

  /// Keeps `body` as the latest answer decoded into `type`; nothing when no capture lives.
  static void keep(std::type_index type, std::string_view body);

  /// The answers decoded into `type` so far, in order; empty when no capture lives.
  static std::vector<std::string> answersOf(std::type_index type);

  /// Hands over the latest answer decoded into `type`, if any.
  static std::optional<std::string> takeLatest(std::type_index type);

  /// Replaces the answers of `type` by one (the pages of a list read whole, joined).
  static void replace(std::type_index type, std::string answer);

  /// Drops the answers of `type`, so that its records are printed instead.
  static void forget(std::type_index type);
};

/// The pages of a list as one answer: the first page's object with the member `rowsKey`
/// holding the rows of every page in order, less those whose flag in `kept` (one list per
/// page, one flag per row) is false, and "count" taken from the last page; every token
/// otherwise exactly as sent. Pages that are not such objects, or whose rows `kept` does not
/// match, give "".
std::string joinPages(const std::vector<std::string>& pages, const std::string& rowsKey,
                      const std::vector<std::vector<bool>>& kept);

}  // namespace plyx::platform
