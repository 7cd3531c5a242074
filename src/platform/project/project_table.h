#pragma once

#include <ostream>

#include "platform/project/project_records.h"

namespace plyx::platform {

/// The project list as a table: name, id, owner, role and status widen with their content;
/// size, created and modified have fixed widths. Written line by line: the list may be long.
void printProjectTable(std::ostream& out, const ProjectListResponse& list);

}  // namespace plyx::platform
