#pragma once

#include <string>

#include "platform/app/app_records.h"

namespace plyx::platform {

/// The app list as `get app` prints it: widths measured over every app, lines only for the
/// apps carrying one of the labels of `labelFilter` (";"-separated; empty shows every app).
/// An app made in the current project shows `currentProject` as its source project.
std::string renderAppTable(const GetAppListResponse& list, const std::string& currentProject,
                           const std::string& labelFilter);

/// The list with only the apps that `renderAppTable` shows for `labelFilter`; "count" stays
/// the platform's total.
GetAppListResponse filterAppsByLabel(GetAppListResponse list, const std::string& labelFilter);

}  // namespace plyx::platform
