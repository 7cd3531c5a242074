#include "platform/image/registry_login.h"

#include <gtest/gtest.h>

namespace plyx::platform {
namespace {

TEST(ParseLoginCmd, TakesWordsFourSixAndSeven) {
  const auto login =
      parseLoginCmd("docker login -u robot@ns -p Pa55:w0rd registry.example.com:5000 extra");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->user, "robot@ns");
  EXPECT_EQ(login->password, "Pa55:w0rd");
  EXPECT_EQ(login->host, "registry.example.com:5000");
}

// Words are separated by single blanks: a doubled blank makes an empty word and shifts the
// rest, as the platform's command format defines; too few words give nothing, never a crash.
TEST(ParseLoginCmd, CountsWordsBetweenSingleBlanks) {
  const auto shifted = parseLoginCmd("docker login -u  user -p pass host");
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->user, "");
  EXPECT_EQ(shifted->password, "-p");
  EXPECT_EQ(shifted->host, "pass");
  for (const char* shortCommand : {"", "docker login -u user -p pass", "docker login"}) {
    EXPECT_FALSE(parseLoginCmd(shortCommand)) << shortCommand;
  }
}

TEST(RegistryReference, JoinsHostNamespaceImageAndTag) {
  EXPECT_EQ(registryReference("127.0.0.1:5000", "ns-genomics", "bwa", "v1:rc"),
            "127.0.0.1:5000/ns-genomics/bwa:v1:rc");
}

}  // namespace
}  // namespace plyx::platform
