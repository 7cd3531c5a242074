/*
 * Parses command arguments for data imports: it picks out download addresses, builds the network
 * import request from addresses and a destination, and splits quote sources into a project part
 * and a folder.
 */
#include "platform/data_import/data_import_sources.h"

#include <regex>

#include "platform/key_value_args.h"
#include "runtime/errors.h"

namespace plyx::platform {

bool isNetworkAddress(const std::string& argument) {
  static const std::regex kAddress("^(https|ftp|http)://.*$");
  return std::regex_match(argument, kAddress);
}

ImportNetworkDataReq importNetworkRequest(const std::vector<std::string>& arguments,
                                          const std::string& md5s) {
  // With one argument, that argument is the destination and no address is left.
  if (arguments.size() == 1) {
    throw runtime::CommandError("the argument <dest-dir> is required when import network data");
  }
  std::string destination = arguments.back();
  if (destination.starts_with('/')) destination.erase(0, 1);
  return {.TargetFolder = destination,
          .Urls = {arguments.begin(), arguments.end() - 1},
          .Md5s = md5s.empty() ? std::vector<std::string>{} : splitAll(md5s, ";")};
}

std::pair<std::string, std::string> splitQuoteSource(const std::string& source) {
  auto pieces = splitAll(source, ":/");
  // Any split that gives other than two pieces is rejected, for example a source without ":/".
  if (pieces.size() != 2) {
    throw runtime::CommandError("spilt list not equal 2, invalid quote data:" + source + " ");
  }
  return {std::move(pieces[0]), std::move(pieces[1])};
}

bool isStorageDesignation(const std::string& projectPart) {
  return projectPart.starts_with("QARNFS:") || projectPart.starts_with("QARN:");
}

}  // namespace plyx::platform
