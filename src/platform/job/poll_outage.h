#pragma once

#include <chrono>
#include <optional>

namespace plyx::platform {

/// How long a wait or a follow without a time limit of its own goes on polling while the
/// platform does not answer. A pipeline step that waited for hours should not fail on a
/// short outage; one that would wait forever for a platform that is gone helps nobody.
inline constexpr std::chrono::minutes kLongestSilence{15};

/// The longest silence in force: kLongestSilence, unless a SilenceLimitForTests lives.
std::chrono::milliseconds longestSilence();

/// While one lives, longestSilence() is `limit`, so tests see the end of a long silence
/// without polling for a quarter of an hour of their run's clock.
class SilenceLimitForTests {
 public:
  explicit SilenceLimitForTests(std::chrono::milliseconds limit);
  ~SilenceLimitForTests();
  SilenceLimitForTests(const SilenceLimitForTests&) = delete;
  SilenceLimitForTests& operator=(const SilenceLimitForTests&) = delete;

 private:
  std::optional<std::chrono::milliseconds> previous_;
};

/// The outages a poll loop rides over. A poll that failed the way a read may be repeated
/// (no answer, 429, 502, 503, 504: net::isTransient) begins or continues an outage; the
/// next poll comes after a pause that doubles from `first` up to `longest`, until the
/// platform answers again or, when a limit is set, has been silent for that long.
class PollOutage {
 public:
  using Clock = std::chrono::system_clock;

  /// `silenceLimit`: how long an outage may last before polling stops; none when something
  /// else bounds the polls (a wait's --timeout).
  explicit PollOutage(std::optional<std::chrono::milliseconds> silenceLimit,
                      std::chrono::milliseconds first = std::chrono::seconds(1),
                      std::chrono::milliseconds longest = std::chrono::minutes(1));

  struct AfterFailure {
    /// The pause before the next poll; none when the silence has lasted its limit.
    std::optional<std::chrono::milliseconds> pause;
    /// Whether this failure began the outage.
    bool began = false;
  };

  /// A poll failed, ending at `now`. The last pause is cut so that the last poll comes when
  /// the silence reaches its limit.
  AfterFailure failed(Clock::time_point now);

  /// A poll was answered: true when that ended an outage.
  bool answered();

 private:
  std::optional<std::chrono::milliseconds> silenceLimit_;
  std::chrono::milliseconds first_;
  std::chrono::milliseconds longest_;
  std::chrono::milliseconds next_;
  std::optional<Clock::time_point> since_;
};

}  // namespace plyx::platform
