#pragma once

#include <string>

#include "platform/project/project_records.h"

namespace plyx::platform {

/// The project list as a table: name, id, owner, role and status widen with their content;
/// size, created and modified have fixed widths.
std::string renderProjectTable(const ProjectListResponse& list);

}  // namespace plyx::platform
