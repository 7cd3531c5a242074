#pragma once

namespace plyx::cli {

/// How many positional arguments a leaf accepts; checked before its pre-run step.
struct ArgRule {
  enum class Kind { Any, None, Exactly, OneOf };
  Kind kind = Kind::Any;
  int min = 0;  ///< Exactly: the count; OneOf: the smaller accepted count
  int max = 0;  ///< OneOf: the larger accepted count
};

inline ArgRule anyArgs() {
  return {};
}
/// RequiresNoArgs()
inline ArgRule noArgs() {
  return {ArgRule::Kind::None, 0, 0};
}
/// RequiresExactArgs(n)
inline ArgRule exactArgs(int n) {
  return {ArgRule::Kind::Exactly, n, n};
}
/// RequiresMultipleArgs(min, max): exactly min or exactly max, nothing in between.
inline ArgRule oneOfArgs(int min, int max) {
  return {ArgRule::Kind::OneOf, min, max};
}

}  // namespace plyx::cli
