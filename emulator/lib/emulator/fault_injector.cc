/*
 * Keeps the installed faults under one mutex and, for each request, folds the matching ones into a
 * FaultPlan. add compiles the pattern before taking the lock, so a bad expression throws without
 * changing the list. take counts matches, applies each fault that takes effect and removes limited
 * faults once they are used up.
 */
#include "emulator/fault_injector.h"

#include <algorithm>

namespace emulator {

void FaultInjector::add(const Fault& fault) {
  Entry entry{fault, std::regex(fault.pathPattern, std::regex::ECMAScript)};
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void FaultInjector::reset() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::vector<Fault> FaultInjector::list() const {
  std::lock_guard lock(mutex_);
  std::vector<Fault> faults;
  for (const auto& entry : entries_) faults.push_back(entry.fault);
  return faults;
}

FaultPlan FaultInjector::take(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex_);
  FaultPlan plan;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const Fault& fault = it->fault;
    bool matches = (fault.method == "*" || fault.method == method) &&
                   std::regex_match(path, it->pattern) &&
                   ++it->matched % std::max(fault.every, 1) == 0;
    const bool decidesOutcome = fault.action == FaultAction::Fail ||
                                fault.action == FaultAction::Drop ||
                                fault.action == FaultAction::Trickle;
    // Once an outcome is chosen, later fail, drop or trickle faults neither take effect nor get
    // used up, while delays and the other changes still apply.
    bool takesEffect = matches && (!decidesOutcome || !plan.outcome);
    if (!takesEffect) {
      ++it;
      continue;
    }
    ++it->applied;
    switch (fault.action) {
      case FaultAction::Delay:
        plan.delayMs += fault.delayMs;
        break;
      case FaultAction::IgnoreOffset:
        plan.ignoreOffset = true;
        break;
      case FaultAction::RaiseCount:
        // applied has just been incremented, so with countStep 2 the successive raises are 2, 4,
        // 6.
        plan.countRaise += static_cast<long long>(fault.countStep) * it->applied;
        break;
      case FaultAction::Fail:
      case FaultAction::Drop:
      case FaultAction::Trickle:
        plan.outcome = fault;
        break;
    }
    // erase returns the next entry, which keeps the loop valid after a limited fault runs out.
    if (fault.times > 0 && --it->fault.times == 0) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  return plan;
}

}  // namespace emulator
