#pragma once

#include <string>

#include "platform/notebook/notebook_records.h"

namespace plyx::platform {

/// The notebook list as a table, one row per notebook in response order.
std::string renderNotebookTable(const ListNotebookResponse& list);

}  // namespace plyx::platform
