#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/data_import/data_import_records.h"

namespace plyx::platform {

// Error style: the checks throw runtime::CommandError with the message the command shows.

/// Whether an argument names a download: "http://", "https://" or "ftp://" in lower case.
bool isNetworkAddress(const std::string& argument);

/// The network import of `arguments`: every one but the last is an address, the last the
/// destination folder (one leading "/" dropped); `md5s` split at ";" when not empty.
ImportNetworkDataReq importNetworkRequest(const std::vector<std::string>& arguments,
                                          const std::string& md5s);

/// A quote source "<project>:/<folder>" split into the project part and the folder.
std::pair<std::string, std::string> splitQuoteSource(const std::string& source);

/// Whether a project part is a storage designation ("QARN:..." or "QARNFS:...") used as the
/// id unchanged rather than a project name.
bool isStorageDesignation(const std::string& projectPart);

}  // namespace plyx::platform
