#pragma once

#include <string>

#include "platform/label/label_records.h"

namespace plyx::platform {

/// The label list as a table, one row per label in response order. The time columns are
/// sized by the platform's own time texts and show them in local time.
std::string renderLabelTable(const ListLabelResponse& list);

}  // namespace plyx::platform
