#pragma once

#include <string>
#include <tuple>

#include "platform/record_fields.h"

namespace plyx::platform {

/// What the platform answers to a creation: the new object's id.
struct CreateIdResponse {
  std::string Id;

  static constexpr auto fields = FieldTable{field("id", &CreateIdResponse::Id)};
};

}  // namespace plyx::platform
