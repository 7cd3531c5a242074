#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace plyx::platform {

/// A decimal quantity (CPU cores, GPUs, memory) that goes into a request body in the
/// shortest form that reads back exactly: 1 rather than 1.0, 0.5, 2.25.
struct ExactNumber {
  double value = 0;

  friend bool operator==(const ExactNumber&, const ExactNumber&) = default;
};

// A whole number within the range a double holds exactly is written as an integer; any other
// value as the shortest double text the JSON writer finds for it.
template <class Json>
void to_json(Json& json, const ExactNumber& number) {
  constexpr double kExactLimit = 9007199254740992.0;  // 2^53
  const double v = number.value;
  if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= kExactLimit) {
    json = static_cast<std::int64_t>(v);
  } else {
    json = v;
  }
}

template <class Json>
void from_json(const Json& json, ExactNumber& number) {
  number.value = json.template get<double>();
}

}  // namespace plyx::platform
