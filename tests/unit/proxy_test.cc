#include "net/proxy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plyx::net {
namespace {

struct AcceptedCase {
  std::string text;
  std::string url;
  std::string user;
  std::optional<std::string> password;
};

TEST(ConvertProxyTest, AcceptedTexts) {
  const AcceptedCase cases[] = {
      {"http://proxy.local:3128", "http://proxy.local:3128", "", std::nullopt},
      {"https://proxy.local", "https://proxy.local", "", std::nullopt},
      {"http://proxy.local:3128/some/path", "http://proxy.local:3128", "", std::nullopt},
      {"http://alice:s3cret@proxy.local:3128", "http://proxy.local:3128", "alice", "s3cret"},
      // The user name ends at the first ":", the password runs to the last "@".
      {"http://alice:pa:ss@w@rd@proxy.local:3128", "http://proxy.local:3128", "alice",
       "pa:ss@w@rd"},
      {"http://alice:@proxy.local:3128", "http://proxy.local:3128", "alice", std::nullopt},
      // The scheme is not examined when credentials are given.
      {"socks5://alice:pw@proxy.local:1080", "socks5://proxy.local:1080", "alice", "pw"},
      {"http://alice:pw@[::1]:3128", "http://[::1]:3128", "alice", "pw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<ProxyAddress> proxy = convertProxy(c.text);
    ASSERT_TRUE(proxy.has_value());
    EXPECT_EQ(proxy->url, c.url);
    EXPECT_EQ(proxy->user, c.user);
    EXPECT_EQ(proxy->password, c.password);
  }
}

TEST(ConvertProxyTest, EmptyTextMeansNoProxy) {
  EXPECT_FALSE(convertProxy("").has_value());
}

struct RejectedCase {
  std::string text;
  std::string shown;
  std::string secret;  // must not appear in the message
};

TEST(ConvertProxyTest, RejectedTextsGiveTheFormatMessageWithCredentialsMasked) {
  const RejectedCase cases[] = {
      {"http://alice@proxy.local:3128", "http://************@proxy.local:3128", "alice"},
      {"ftp://proxy.local:21", "ftp://proxy.local:21", ""},
      {"proxy.local:3128", "proxy.local:3128", ""},
      {"http://proxy.local:notaport", "http://proxy.local:notaport", ""},
      {"http://alice:s3cret@", "http://************@", "s3cret"},
      // Without "//" everything before the last "@" may be a credential.
      {"alice:s3cret@proxy.local:3128", "************@proxy.local:3128", "s3cret"},
      {"alice:s3cret@http://proxy.local", "************@http://proxy.local", "s3cret"},
      {"alice:s3//cret@proxy.local", "************@proxy.local", "alice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      convertProxy(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ProxyFormatError& error) {
      EXPECT_EQ(error.status(), 1);
      EXPECT_EQ(error.text(), "http proxy " + c.shown +
                                  " error, standard format is "
                                  "\"http(s)://username:password@your-proxy:your-port\" \n");
      if (!c.secret.empty()) {
        EXPECT_EQ(error.text().find(c.secret), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find(c.secret), std::string::npos);
      }
    }
  }
}

TEST(GetHttpProxyTest, SameProxyForHttpAndHttpsOnly) {
  const std::optional<ProxyAddress> configured = convertProxy("http://proxy.local:3128");
  for (const char* scheme : {"http", "https"}) {
    const ProxyChoice choice = getHttpProxy(scheme, configured);
    EXPECT_EQ(choice.error, "");
    ASSERT_TRUE(choice.proxy.has_value());
    EXPECT_EQ(choice.proxy->url, "http://proxy.local:3128");
  }
  EXPECT_FALSE(getHttpProxy("https", std::nullopt).proxy.has_value());
  EXPECT_EQ(getHttpProxy("ftp", configured).error, "not exist Scheme");
}

}  // namespace
}  // namespace plyx::net
