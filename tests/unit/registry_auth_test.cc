#include "docker/registry_auth.h"

#include <gtest/gtest.h>

namespace plyx::docker {
namespace {

// The engine decodes the value with the URL-safe alphabet and "=" padding; a value in the
// standard alphabet or without padding would be refused for some passwords only.
TEST(RegistryAuthValue, IsTheUserAndPasswordObjectInUrlSafeBase64WithPadding) {
  struct Case {
    std::string user, password, value;
  };
  const Case cases[] = {
      {"alice", "s3cret", "eyJ1c2VybmFtZSI6ImFsaWNlIiwicGFzc3dvcmQiOiJzM2NyZXQifQ=="},
      {"robot$ns", "p?>~w/d+", "eyJ1c2VybmFtZSI6InJvYm90JG5zIiwicGFzc3dvcmQiOiJwPz5-dy9kKyJ9"},
      {"u", "a?", "eyJ1c2VybmFtZSI6InUiLCJwYXNzd29yZCI6ImE_In0="},
      {"u", "", "eyJ1c2VybmFtZSI6InUiLCJwYXNzd29yZCI6IiJ9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registryAuthValue(c.user, c.password), c.value) << c.user << " " << c.password;
  }
}

}  // namespace
}  // namespace plyx::docker
