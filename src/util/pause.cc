#include "util/pause.h"

#include <csignal>
#include <thread>
#include <utility>

namespace plyx::util {

namespace {

volatile std::sig_atomic_t interruptSeen = 0;

void rememberInterrupt(int) { interruptSeen = 1; }

std::function<void(std::chrono::milliseconds)>& replacedPause() {
  static std::function<void(std::chrono::milliseconds)> replacement;
  return replacement;
}

// Short slices, so Ctrl-C ends a long pause within a moment.
constexpr std::chrono::milliseconds kSlice{100};

}  // namespace

void pause(std::chrono::milliseconds duration) {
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

void setPauseForTesting(std::function<void(std::chrono::milliseconds)> replacement) {
  replacedPause() = std::move(replacement);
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

bool InterruptWatch::interrupted() const { return interruptSeen != 0; }

}  // namespace plyx::util
