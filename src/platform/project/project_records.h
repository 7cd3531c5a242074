/*
 * Declares the records for the project list and project detail answers. Each maps JSON keys to
 * members through a static FieldTable, and the record codec uses that table to decode. A detail
 * holds roles, and each role holds its bound users. The codecs for the two top-level answers are
 * instantiated only in project_record_codecs.cc.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/record_codec.h"

namespace plyx::platform {

/// One entry of the project list.
struct ProjectList {
  std::string Role;
  // Read from the "creator" key, not "owner".
  std::string Owner;
  std::int64_t Size = 0;
  std::string ProjectName;
  std::string ProjectId;
  std::string KoviNamespace;
  std::string Description;
  std::string CreateTime;
  std::string UpdateTime;
  // Filled from "delete_time".
  std::string ToBeDeletedTime;
  std::string Status;

  // Member names and JSON keys differ, so renaming a member does not change the wire format, while
  // changing a key string does.
  static constexpr auto fields = FieldTable{
      field("role", &ProjectList::Role),
      field("creator", &ProjectList::Owner),
      field("size", &ProjectList::Size),
      field("name", &ProjectList::ProjectName),
      field("id", &ProjectList::ProjectId),
      field("kovi_namespace", &ProjectList::KoviNamespace),
      field("description", &ProjectList::Description),
      field("create_time", &ProjectList::CreateTime),
      field("update_time", &ProjectList::UpdateTime),
      field("delete_time", &ProjectList::ToBeDeletedTime),
      field("status", &ProjectList::Status),
  };
};

struct ProjectListResponse {
  // Taken as sent; it is not checked against the size of List.
  std::int64_t Count = 0;
  std::vector<ProjectList> List;

  static constexpr auto fields = FieldTable{
      field("count", &ProjectListResponse::Count),
      field("projects", &ProjectListResponse::List),
  };
};

struct BindUser {
  std::string Id;
  std::string Name;

  static constexpr auto fields = FieldTable{
      field("id", &BindUser::Id),
      field("name", &BindUser::Name),
  };
};

struct ProjectRole {
  std::string RoleType;
  std::vector<BindUser> Users;

  static constexpr auto fields = FieldTable{
      field("role_type", &ProjectRole::RoleType),
      field("users", &ProjectRole::Users),
  };
};

struct ProjectDetailResponse {
  // Read from "qarn_bucket_name".
  std::string BucketName;
  std::string Namespace;
  std::string ProjectName;
  std::string ProjectId;
  std::vector<ProjectRole> Roles;
  // A single "role" value, kept apart from the per-role user lists in Roles.
  std::string Role;
  std::string Status;

  static constexpr auto fields = FieldTable{
      field("qarn_bucket_name", &ProjectDetailResponse::BucketName),
      field("kovi_namespace", &ProjectDetailResponse::Namespace),
      field("name", &ProjectDetailResponse::ProjectName),
      field("id", &ProjectDetailResponse::ProjectId),
      field("roles", &ProjectDetailResponse::Roles),
      field("role", &ProjectDetailResponse::Role),
      field("status", &ProjectDetailResponse::Status),
  };
};

// Compiled once, in project_record_codecs.cc (see platform/record_codec.h).
extern template struct RecordCodec<ProjectDetailResponse>;
// Declares the codecs as instantiated elsewhere, so files that include this header do not compile
// them again.
extern template struct RecordCodec<ProjectListResponse>;

}  // namespace plyx::platform
