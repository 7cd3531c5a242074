#include "emulator/seeded_value.h"

namespace emulator {

void SeededValue::reloadIfReseeded() {
  const nlohmann::json seed = state_.seed();
  const auto it = seed.find(member_);
  nlohmann::json current = it == seed.end() ? fallback_ : *it;
  if (loaded_ && current == seeded_) return;
  seeded_ = current;
  value_ = std::move(current);
  loaded_ = true;
}

}  // namespace emulator
