#pragma once

#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace emulator {

enum class FaultAction {
  /// Answer with the fault's status and body instead of the route.
  Fail,
  /// Wait, then serve the request normally (or apply another fault).
  Delay,
  /// Close the connection without answering.
  Drop,
  /// Answer with the fault's status and body, the headers at once and the body a byte at a
  /// time, `delayMs` before each byte.
  Trickle,
  /// Serve the request as if it asked for the first page: its "offset" is left out, so a
  /// list sends the same rows whatever offset it is asked for.
  IgnoreOffset,
  /// Serve the request, then raise the "count" member of its JSON answer: by `countStep` at
  /// the first matching request, by twice that at the second, and so on, as a list that grows
  /// faster than it is read.
  RaiseCount,
};

/// A planned misbehaviour of the routes whose method and path match.
struct Fault {
  /// "*" matches every method.
  std::string method = "*";
  /// ECMAScript regular expression that must match the whole request path.
  std::string pathPattern;
  FaultAction action = FaultAction::Fail;
  int status = 500;
  std::string body;
  std::string contentType = "application/json";
  /// Further headers of a fail answer, such as Retry-After.
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;
  /// What RaiseCount adds with every matching request.
  int countStep = 1;
  /// Applies to every n-th matching request only (1: to each), so that a fault can stand for
  /// trouble that comes now and then.
  int every = 1;
  /// How many requests the fault applies to; 0 means every request until reset.
  int times = 0;
};

/// What to do with one request: an added delay, changes to how it is served, and at most
/// one fail, drop or trickle.
struct FaultPlan {
  int delayMs = 0;
  bool ignoreOffset = false;
  long long countRaise = 0;
  std::optional<Fault> outcome;
};

/// Faults installed by tests; consulted for every non-control request.
class FaultInjector {
 public:
  /// Throws std::regex_error when the path pattern is not a valid expression.
  void add(const Fault& fault);
  void reset();
  /// The installed faults; `times` shows what is left of each limited one.
  std::vector<Fault> list() const;
  /// Applies the matching faults to one request, using up one of each limited fault that
  /// takes effect. Delays and count raises add up, the ways of serving apply together, and
  /// the first matching fail, drop or trickle decides the outcome.
  FaultPlan take(const std::string& method, const std::string& path);

 private:
  struct Entry {
    Fault fault;
    std::regex pattern;
    long matched = 0;
    long applied = 0;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace emulator
