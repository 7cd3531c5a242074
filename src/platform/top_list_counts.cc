/*
 * Counts, in one SAX pass that builds no JSON values, the objects and nulls directly inside each
 * list held by a key of the top-level object. TopListCounter tracks nesting depth: a key read at
 * depth 1 names the next list, that list's start points slot_ at its count, and element() bumps
 * the slot only at depth 2.
 */
#include "platform/top_list_counts.h"

#include <nlohmann/json.hpp>

namespace plyx::platform {
namespace {

class TopListCounter : public nlohmann::json_sax<nlohmann::json> {
 public:
  TopListCounts counts;

  bool null() override { return element(); }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    element();
    ++depth_;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& key) override {
    if (depth_ == 1) key_ = key;
    return true;
  }
  bool start_array(std::size_t) override {
    // counts[key_] creates the entry at 0, so an empty list still appears, and a repeated key adds
    // to the same entry. E.g. {"a":[{},null,1],"b":[]} gives a=2 (the number is not counted) and
    // b=0.
    if (depth_ == 1) slot_ = &counts[key_];
    ++depth_;
    return true;
  }
  bool end_array() override {
    if (--depth_ == 1) slot_ = nullptr;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // Only the direct elements of a top-level list count, not what they hold.
  bool element() {
    if (depth_ == 2 && slot_ != nullptr) ++*slot_;
    return true;
  }

  int depth_ = 0;
  std::string key_;
  std::size_t* slot_ = nullptr;  // the count of the top-level list being read, if any
};

}  // namespace

TopListCounts countTopLists(std::string_view text) {
  if (text.size() < kCountTopListsFrom) return {};
  TopListCounter counter;
  // A parse error stops the walk, and any counts gathered so far are dropped.
  if (!nlohmann::json::sax_parse(text, &counter)) return {};
  return std::move(counter.counts);
}

}  // namespace plyx::platform
