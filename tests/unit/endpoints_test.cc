/*
 * Tests how service host names are built and checked. get joins service, region and a host suffix
 * chosen by rules on the two. setHostSuffixes replaces the four suffixes, and an empty list
 * restores the built-in ones. validateRegion and validateEndpointOverride throw
 * EndpointConfigError on malformed input. resolveServiceHost prefers a non-empty override and
 * otherwise builds the host and logs it.
 */
#include "net/endpoints.h"

#include <gtest/gtest.h>

#include <string>

#include "support/process.h"
#include "util/logger.h"

namespace plyx::net {
namespace {

class EndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The suffixes are given in the order public, dedicated, site and partner, as the expected
    // hosts below show.
    setHostSuffixes({"public.test", "dedicated.test", "site.test", "partner.test"});
  }
  void TearDown() override {
    // Restoring the built-in suffixes and resetting the logger keeps state from one test out of
    // the next.
    setHostSuffixes({});
    log::resetForTesting();
  }
};

// The ae- regions take the partner suffix for every service. cn-north-213 takes the dedicated
// suffix for plyx and qarn, but the public one for iam. cn-north-7 takes the site suffix only for
// qarn. Matching is case-sensitive, so "AE-DXB-1" falls back to public. get does not check the
// region, so an empty one yields a double dot.
TEST_F(EndpointsTest, RuleTable) {
  const struct {
    std::string service, region, host;
  } cases[] = {
      {"plyx", "ae-dxb-1", "plyx.ae-dxb-1.partner.test"},
      {"iam", "ae-ad-1", "iam.ae-ad-1.partner.test"},
      {"qarn", "ae-ad-2", "qarn.ae-ad-2.partner.test"},
      {"plyx", "cn-north-213", "plyx.cn-north-213.dedicated.test"},
      {"qarn", "cn-north-213", "qarn.cn-north-213.dedicated.test"},
      {"iam", "cn-north-213", "iam.cn-north-213.public.test"},
      {"qarn", "cn-north-7", "qarn.cn-north-7.site.test"},
      {"plyx", "cn-north-7", "plyx.cn-north-7.public.test"},
      {"iam", "cn-north-4", "iam.cn-north-4.public.test"},
      {"plyx", "AE-DXB-1", "plyx.AE-DXB-1.public.test"},
      {"plyx", "", "plyx..public.test"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get(c.service, c.region), c.host) << c.service << " " << c.region;
  }
}

TEST_F(EndpointsTest, BuiltInSuffixesAreNeutralNames) {
  setHostSuffixes({});
  EXPECT_EQ(get("plyx", "cn-north-4"), "plyx.cn-north-4.cloud.example.com");
  EXPECT_EQ(get("plyx", "ae-ad-1"), "plyx.ae-ad-1.partner.example.net");
}

// Accepted regions here are lower-case words with digits and hyphens. Upper case, dots, slashes,
// spaces, colons, "@" and underscores are refused.
TEST_F(EndpointsTest, RegionMustBeARegionWord) {
  for (const char* good : {"cn-north-7", "ae-dxb-1", "x"}) {
    EXPECT_NO_THROW(validateRegion(good)) << good;
  }
  for (const char* bad : {"", "CN-north-7", "cn-north-7.evil.test", "evil.test/x#", "cn north",
                          "cn-north-7:8443", "a@b", "cn_north"}) {
    EXPECT_THROW(validateRegion(bad), EndpointConfigError) << bad;
  }
}

// An override is a bare host name, IPv4 address or bracketed IPv6 address, optionally followed by
// one port from 1 to 65535. A scheme, path, user part, query, fragment, whitespace, line breaks,
// empty or hyphen-led labels and a trailing dot are all refused.
TEST_F(EndpointsTest, OverrideMustBeAHostWithOptionalPort) {
  for (const char* good : {"iam.example.com", "iam.example.com:8443", "localhost", "127.0.0.1:443",
                           "[::1]", "[::1]:8443", "[2001:db8::1]:1", "Host-1.Example.COM:65535"}) {
    EXPECT_NO_THROW(validateEndpointOverride("iam-endpoint", good)) << good;
  }
  for (const char* bad : {"",
                          "https://iam.example.com",
                          "iam.example.com/v3",
                          "user@iam.example.com",
                          "iam.example.com?x=1",
                          "iam.example.com#x",
                          "iam.example.com:",
                          "iam.example.com:0",
                          "iam.example.com:65536",
                          "iam.example.com:80:90",
                          "iam.example.com:8a",
                          "iam example.com",
                          "a..b",
                          ".a.b",
                          "-a.b",
                          "a.b.",
                          "[::1",
                          "[zz::1]",
                          "[::1]x",
                          "[::1]:",
                          "::1",
                          "iam.example.com\r\nX: y"}) {
    EXPECT_THROW(validateEndpointOverride("iam-endpoint", bad), EndpointConfigError) << bad;
  }
}

TEST_F(EndpointsTest, ErrorNamesTheSetting) {
  try {
    validateEndpointOverride("plyx-endpoint", "evil.test/x");
    FAIL();
  } catch (const EndpointConfigError& error) {
    EXPECT_NE(std::string(error.what()).find("\"plyx-endpoint\""), std::string::npos);
  }
}

// The override is returned as given, and nothing about an endpoint is logged. Without an override,
// the built host is logged after "get endpoint:". A malformed region or override throws even
// through resolveServiceHost.
TEST_F(EndpointsTest, ResolveUsesTheOverrideWithoutLoggingAnEndpoint) {
  test::TempDir dir;
  const std::string logPath = dir.path() + "/plyx.log";
  log::init(logPath);

  EXPECT_EQ(resolveServiceHost("plyx", "plyx-endpoint", "api.internal:8443", "cn-north-7"),
            "api.internal:8443");
  EXPECT_EQ(test::readFileText(logPath).find("get endpoint:"), std::string::npos);

  EXPECT_EQ(resolveServiceHost("plyx", "plyx-endpoint", "", "cn-north-7"),
            "plyx.cn-north-7.public.test");
  EXPECT_NE(test::readFileText(logPath).find("get endpoint:plyx.cn-north-7.public.test"),
            std::string::npos);

  EXPECT_THROW(resolveServiceHost("iam", "iam-endpoint", "", "cn-north-7.evil.test#"),
               EndpointConfigError);
  EXPECT_THROW(resolveServiceHost("iam", "iam-endpoint", "evil.test/#", "cn-north-7"),
               EndpointConfigError);
}

}  // namespace
}  // namespace plyx::net
