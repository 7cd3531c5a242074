#pragma once

#include <string>

#include "platform/notebook/notebook_records.h"

namespace plyx::runtime {
struct Context;
}

namespace plyx::platform {

// Error style: every call here throws CallError with the message the command shows. All of
// them work on the current project's notebooks.

/// Creates the notebook and returns its id.
std::string createNotebook(const runtime::Context& ctx, const CreateNotebookReq& request);

ListNotebookResponse listNotebooks(const runtime::Context& ctx);

/// One notebook's description as the platform sent it, passed through on purpose: the
/// command prints it re-indented and the forms for scripts filter its JSON text as it came.
std::string getNotebookDetail(const runtime::Context& ctx, const std::string& id);

/// The notebook's address with its access token; the token goes nowhere else.
std::string getNotebookUrl(const runtime::Context& ctx, const std::string& id);

void updateNotebook(const runtime::Context& ctx, const std::string& id,
                    const UpdateNotebookReq& request);

/// Starts or stops the notebook (`action` "start" or "stop").
void operateNotebook(const runtime::Context& ctx, const std::string& id, const std::string& action);

void deleteNotebook(const runtime::Context& ctx, const std::string& id);

}  // namespace plyx::platform
