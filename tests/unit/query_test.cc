#include "platform/query.h"

#include <gtest/gtest.h>

namespace plyx::platform {
namespace {

TEST(QueryTest, KeysKeepTheirOrderOnlyGivenValuesCountAndEverythingIsEncoded) {
  struct Case {
    Query query;
    std::string text;
  };
  const Case cases[] = {
      {Query(), ""},
      {Query().add("limit", 10).add("offset", 0), "?limit=10&offset=0"},
      {Query().addGiven("status", std::optional<std::string>()).addGiven("name", std::string()),
       ""},
      {Query().addGiven("b", std::string("2")).add("a", "1").addGiven("c", std::int64_t{-3}),
       "?b=2&a=1&c=-3"},
      // A value cannot add parameters or end the query.
      {Query().add("name", "a&b=c#d e/f"), "?name=a%26b%3Dc%23d%20e%2Ff"},
      {Query().add("k y", "中"), "?k%20y=%E4%B8%AD"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.query.str(), c.text);
}

}  // namespace
}  // namespace plyx::platform
