/*
 * Checks the two helpers that make request logging safe to show: tracedAddress rewrites a URL for
 * display, and traceLine builds the one debug line written per exchange. The address cases drop
 * user information and the fragment, mask values of secret-named query parameters with ****, drop
 * a bare trailing "?" and report unparsable input as "<invalid url>". The line cases show that
 * headers, body text and proxy credentials never appear, only counts and outcome.
 */
#include "net/request_trace.h"

#include <gtest/gtest.h>

#include <string>

namespace plyx::net {
namespace {

TEST(TracedAddressTest, HidesUserInformationAndSecretParameters) {
  // Masking goes by whole parameter name: "task" and "disk" contain "sk" yet keep their values,
  // and "flag" without "=" passes through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"https://h.example:8443/v1/p/jobs?offset=0&limit=10",
       "https://h.example:8443/v1/p/jobs?offset=0&limit=10"},
      {"https://user:pw@h.example/x?token=abc&page=2#frag",
       "https://h.example/x?token=****&page=2"},
      {"https://h/x?X-Amz-Signature=s1&Signature=s2&sk=s3&access_key=s4&task=t&disk=d",
       "https://h/x?X-Amz-Signature=****&Signature=****&sk=****&access_key=****&task=t&disk=d"},
      {"https://h/x?password=p&client_secret=c&Authorization=a&credential=c&flag",
       "https://h/x?password=****&client_secret=****&Authorization=****&credential=****&flag"},
      {"https://h/x?", "https://h/x"},
      {"not a url with:secret@", "<invalid url>"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(tracedAddress(url), shown) << url;
}

TEST(TraceLineTest, NamesExchangeAndProxyButNoHeaderOrBody) {
  HttpRequest request{
      "POST", "https://h/v3/auth/tokens", {{"X-Auth-Token", "tok-123"}}, "pw=hunter2"};
  const HttpResponse answer{201, {{"X-Subject-Token", "tok-456"}}, "{\"a\":1}", ""};
  ProxyAddress proxy{"http://proxy:3128", "puser", "ppass"};
  // The byte counts are string lengths: "pw=hunter2" is 10 bytes sent and {"a":1} is 7 received;
  // the proxy is shown with a trailing "/" and without its user or password.
  EXPECT_EQ(traceLine(request, answer, std::chrono::milliseconds(12), proxy),
            "debug: POST https://h/v3/auth/tokens via http://proxy:3128/ -> 201 in 12 ms, sent 10 "
            "bytes, received 7 bytes\n");
  // A response carrying error text is traced as "failed (text)" instead of its status; with no
  // proxy the "via" part is left out.
  const HttpResponse failed{500, {}, {}, "Couldn't connect to server"};
  EXPECT_EQ(traceLine(request, failed, std::chrono::milliseconds(3), std::nullopt),
            "debug: POST https://h/v3/auth/tokens failed (Couldn't connect to server) in 3 ms, "
            "sent 10 bytes, received 0 bytes\n");
}

}  // namespace
}  // namespace plyx::net
