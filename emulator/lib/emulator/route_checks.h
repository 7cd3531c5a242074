#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "emulator/http.h"
#include "emulator/model.h"
#include "emulator/router.h"

namespace emulator {

/// The request body as a JSON object; otherwise answers 400 and returns nothing.
std::optional<nlohmann::json> objectBody(const Call& call, httplib::Response& response);

/// Member `key` of a request body when it is absent or of the type `isType` accepts;
/// otherwise answers 400 and returns false.
bool memberHasType(const nlohmann::json& body, const char* key, const char* typeName,
                   bool (nlohmann::json::*isType)() const noexcept, httplib::Response& response);

/// Member `key` of a request body when it is text; empty otherwise.
std::string textMember(const nlohmann::json& body, const char* key);

/// True when the caller owns the project; otherwise answers 403. Only the owner may change a
/// project, its owner or its members.
bool requireOwner(const Call& call, const Project& project, httplib::Response& response);

}  // namespace emulator
