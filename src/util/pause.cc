#include "util/pause.h"

#include <algorithm>
#include <csignal>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace plyx::util {

namespace {

volatile std::sig_atomic_t interruptSeen = 0;

void rememberInterrupt(int) {
  interruptSeen = 1;
}

std::function<void(std::chrono::milliseconds)>& replacedPause() {
  static std::function<void(std::chrono::milliseconds)> replacement;
  return replacement;
}

// The innermost live deadline; pauses may come from another thread than the one that set it.
std::mutex deadlineMutex;
const PauseDeadline* innermostDeadline = nullptr;

// Short slices, so Ctrl-C ends a long pause within a moment.
constexpr std::chrono::milliseconds kSlice{100};

void wait(std::chrono::milliseconds duration) {
  if (replacedPause()) {
    replacedPause()(duration);
    return;
  }
  while (duration.count() > 0 && interruptSeen == 0) {
    const auto step = std::min(duration, kSlice);
    std::this_thread::sleep_for(step);
    duration -= step;
  }
}

// What is left before the earliest live deadline, if one lives.
std::optional<std::chrono::milliseconds> timeBeforeDeadline() {
  std::lock_guard lock(deadlineMutex);
  if (innermostDeadline == nullptr) return std::nullopt;
  return innermostDeadline->timeLeft();
}

}  // namespace

void pause(std::chrono::milliseconds duration) {
  const std::optional<std::chrono::milliseconds> left = timeBeforeDeadline();
  if (!left || duration <= *left) {
    wait(duration);
    return;
  }
  if (left->count() > 0) wait(*left);
  // Ctrl-C during the last stretch is the interrupt's to report, not the deadline's.
  if (interruptSeen == 0) throw DeadlineReached{};
}

PauseReplacement::PauseReplacement(std::function<void(std::chrono::milliseconds)> replacement)
    : previous_(std::exchange(replacedPause(), std::move(replacement))) {}

PauseReplacement::~PauseReplacement() {
  replacedPause() = std::move(previous_);
}

PauseDeadline::PauseDeadline(Clock::time_point deadline, std::function<Clock::time_point()> now)
    : deadline_(deadline), now_(std::move(now)) {
  std::lock_guard lock(deadlineMutex);
  outer_ = innermostDeadline;
  innermostDeadline = this;
}

PauseDeadline::~PauseDeadline() {
  std::lock_guard lock(deadlineMutex);
  innermostDeadline = outer_;
}

std::chrono::milliseconds PauseDeadline::timeLeft() const {
  auto left = std::chrono::floor<std::chrono::milliseconds>(deadline_ - now_());
  // An inner deadline cannot stretch an outer one.
  if (outer_ != nullptr) left = std::min(left, outer_->timeLeft());
  return left;
}

InterruptWatch::InterruptWatch() {
  interruptSeen = 0;
  struct ::sigaction action {};
  action.sa_handler = rememberInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_);
}

InterruptWatch::~InterruptWatch() {
  sigaction(SIGINT, &previous_, nullptr);
  interruptSeen = 0;
}

bool InterruptWatch::interrupted() const {
  return interruptSeen != 0;
}

}  // namespace plyx::util
