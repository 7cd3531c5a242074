#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data_import/data_import_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: the rule throws runtime::CommandError with the message the command shows; a
// failed lookup fails as the lookup does.

/// The id of the project of a given name.
using ProjectIdLookup = std::function<std::string(const std::string& projectName)>;

/// The reference of the quote sources "<project>:/<folder>": every source is split first,
/// then each project name is looked up once through `lookup` (a storage designation is its
/// own id), and every source must name the same project: "only data of the same project can
/// be referenced in batches. ". `sources` is not empty.
QuoteDataReq quoteRequest(const std::vector<std::string>& sources, const ProjectIdLookup& lookup);

/// The same with the names looked up in the user's project list; an unknown name ends the
/// command.
QuoteDataReq quoteRequest(const runtime::Context& ctx, const std::vector<std::string>& sources);

}  // namespace plyx::platform
