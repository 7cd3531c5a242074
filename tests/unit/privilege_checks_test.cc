#include "platform/privilege_checks.h"

#include <gtest/gtest.h>

#include "cli/exit_error.h"
#include "config/user_config.h"

namespace plyx::platform {
namespace {

TEST(PrivilegeChecksTest, RolesLimitFileActionsInTheCurrentProjectOnly) {
  config::UserConfig settings;
  settings.CurrentProjectId = "p-1";
  auto projects = [](const std::string& role) {
    ProjectListResponse list;
    list.List.push_back({.Role = "Owner", .ProjectId = "p-0"});
    list.List.push_back({.Role = role, .ProjectId = "p-1"});
    return list;
  };
  struct Case {
    std::string role, action;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"Viewer", "mkdir", "mkdir failed, viewer cannot create folder"},
      {"Viewer", "download", "download file failed, viewer cannot download file"},
      {"Viewer", "upload", "upload file failed, viewer cannot upload file"},
      {"Uploader", "copy", "copy file failed, uploader cannot copy file"},
      {"Uploader", "delete", "delete file failed, uploader cannot delete file"},
      {"Uploader", "upload", std::nullopt},
      {"Owner", "delete", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(verifyUserRolePrivilege(settings, c.action, projects(c.role)), c.refusal)
        << c.role << c.action;
  }
}

TEST(PrivilegeChecksTest, ImageParametersAcceptOnlyTheirExactWords) {
  for (const char* chip : {"", "X86", "ARM"}) EXPECT_NO_THROW(validateImageChipType(chip));
  for (const char* type : {"", "APP", "NOTEBOOK"}) EXPECT_NO_THROW(validateImageCategory(type));
  try {
    validateImageParams("x86", "BAD");
    FAIL() << "lower-case chip type accepted";
  } catch (const cli::ExitRequest& e) {
    EXPECT_EQ(
        e.text(),
        "Error: invalid parameter: chip type. Unsupported value: x86, Only support X86,ARM\n");
  }
  try {
    validateImageCategory("app");
    FAIL() << "lower-case image type accepted";
  } catch (const cli::ExitRequest& e) {
    EXPECT_EQ(e.text(), "Error: the image type only support APP, NOTEBOOK\n");
  }
}

}  // namespace
}  // namespace plyx::platform
