#pragma once

#include <string>

#include "platform/label/label_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows.

/// Creates a label and returns the platform's answer as it came, passed through on purpose:
/// the command shows it re-indented above its own line.
std::string createLabel(const runtime::Context& ctx, const CreateLabelReq& request);

/// The platform's labels.
ListLabelResponse listLabels(const runtime::Context& ctx);

/// Deletes every label of `request` in one call.
void deleteLabels(const runtime::Context& ctx, const DeleteLabelReq& request);

}  // namespace plyx::platform
