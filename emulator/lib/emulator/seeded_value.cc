#include "emulator/seeded_value.h"

namespace emulator {

void SeededValue::reloadIfReseeded() {
  // Comparing the generation first spares a copy of the member on every request.
  const std::uint64_t generation = state_.seedGeneration();
  if (loaded_ && generation == generation_) return;
  generation_ = generation;
  nlohmann::json current = state_.seedMember(member_, fallback_);
  if (loaded_ && current == seeded_) return;
  seeded_ = current;
  value_ = std::move(current);
  loaded_ = true;
}

}  // namespace emulator
