/*
 * Checks ShortFile and BareMethod against table cases and against signatures the compiler itself
 * produces.
 */
#include "trellog/call_site.h"

#include <gtest/gtest.h>

#include <source_location>

namespace trellog {
namespace {

// The cases show that the last src component wins and the separator after it is dropped. A path
// with no src comes back unchanged, and one ending in src yields an empty string.
TEST(ShortFileTest, KeepsTextAfterLastSrcAndOneSeparator) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/work/main/src/util/logger.cc", "util/logger.cc"},
      {"/home/src/project/src/net/http.cc", "net/http.cc"},
      {"/work/main/tests/unit/app_logger_test.cc", "/work/main/tests/unit/app_logger_test.cc"},
      {"relative/src/a.cc", "a.cc"},
      {"/odd/src", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortFile(c.path), c.expected) << c.path;
}

TEST(BareMethodTest, ReducesSignaturesToTheFunctionName) {
  const struct {
    const char* signature;
    const char* expected;
  } cases[] = {
      {"void plyx::foo::Bar::run(int) const", "run"},
      {"int main()", "main"},
      {"plyx::foo::Bar::Bar()", "Bar"},
      {"plyx::foo::Bar::~Bar()", "~Bar"},
      {"void plyx::{anonymous}::anon()", "anon"},
      {"static void X<T>::s() [with T = int]", "s"},
      {"std::string plyx::Bar::tm(T) [with T = int; std::string = std::basic_string<char>]", "tm"},
      {"void free_fn(std::string (*)(int))", "free_fn"},
      {"std::map<int, int> make()", "make"},
      {"plyx::foo::Bar::run(int) const::<lambda(int)>", "run"},
      {"main()::<lambda()>::<lambda(int)>", "main"},
      {"bool plyx::foo::Bar::operator()(int)", "operator()"},
      {"bool plyx::foo::Bar::operator<(const plyx::foo::Bar&) const", "operator<"},
      {"plyx::Bar::operator bool() const", "operator bool"},
      {"", "???"},
      {"broken)", "???"},
  };
  for (const auto& c : cases) EXPECT_EQ(BareMethod(c.signature), c.expected) << c.signature;
}

struct Widget {
  std::string Name() const { return BareMethod(std::source_location::current().function_name()); }
};

TEST(BareMethodTest, NamesTheCompilersOwnSignatures) {
  EXPECT_EQ(Widget().Name(), "Name");
  auto in_lambda = [] { return BareMethod(std::source_location::current().function_name()); };
  // A lambda reports the function it is defined in, which for a gtest body is TestBody.
  EXPECT_EQ(in_lambda(), "TestBody");
}

}  // namespace
}  // namespace trellog
