#include "net/signer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "scoped_time_zone.h"

namespace plyx::net {
namespace {

using std::chrono::sys_days;
using namespace std::chrono_literals;

// Expected values below were computed once, independently of this code, with the openssl
// command line, chaining the steps by hand:
//   sha()     { openssl dgst -sha256 -r | cut -d' ' -f1; }
//   hmachex() { printf '%s' "$2" | openssl dgst -sha256 -mac HMAC -macopt "hexkey:$1" -r |
//               cut -d' ' -f1; }
//   bodyHash=$(printf '%s' "$body" | sha)
//   creq=$(printf '%s\n%s/\n%s\n%s\n%s\n%s' "$method" "$path" "$query"
//          "$canonicalHeaders" "$signedHeaders" "$bodyHash")
//   scope="$shortDate//kestrune/vexa_request"
//   sts=$(printf 'VEXA-HMAC-SHA256\n%s\n%s\n%s' "$longDate" "$scope"
//         "$(printf '%s' "$creq" | sha)")
//   k1=$(hmachex "$(printf 'VEXA%s' "$sk" | xxd -p | tr -d '\n')" "$shortDate")
//   k2=$(hmachex "$k1" ""); k3=$(hmachex "$k2" kestrune); k4=$(hmachex "$k3" vexa_request)
//   signature=$(hmachex "$k4" "$sts")

constexpr char kTokenBody[] =
    R"({"auth":{"identity":{"methods":["vx_access_key"],"vx_access_key":{"access":)"
    R"({"key":"AKEXAMPLE123"}}},"scope":{"project":{"name":"cn-north-7"}}}})";
constexpr char kSecret[] = "SKsecret/Example+Key=";

SignableRequest tokenRequest() {
  return {"POST", "/v3/auth/tokens", "", {{"Content-Type", "application/json"}}};
}

std::chrono::system_clock::time_point utc(sys_days day, std::chrono::seconds timeOfDay) {
  return day + timeOfDay;
}

TEST(Signer, TokenRequestMatchesIndependentVectors) {
  struct Case {
    std::chrono::system_clock::time_point at;
    std::string longDate;
    std::string signature;
  };
  const sys_days day = std::chrono::year{2024} / 3 / 5;
  const std::vector<Case> cases = {
      {utc(day, 6h + 7min + 8s), "20240305T060708Z",
       "4a2a1a6e3cf376a9bfe5ca27841111bb931ed061b37c94f981c78342c91cdba4"},
      // One second later: a new date header and so a new signature.
      {utc(day, 6h + 7min + 9s), "20240305T060709Z",
       "d5bfa940ca1ac4dafcd88c63313e57d3550af4decdd4309560732d18519747ef"},
      // Sub-second parts of the signing time are not part of the date.
      {utc(day, 6h + 7min + 8s) + 999ms, "20240305T060708Z",
       "4a2a1a6e3cf376a9bfe5ca27841111bb931ed061b37c94f981c78342c91cdba4"},
  };
  for (const Case& c : cases) {
    SignableRequest request = tokenRequest();
    Signer signer(c.at);
    std::string auth = signer.Signature(request, "AKEXAMPLE123", kSecret, kTokenBody);
    EXPECT_EQ(auth,
              "VEXA-HMAC-SHA256 Credential=AKEXAMPLE123/20240305//kestrune/vexa_request, "
              "SignedHeaders=content-type;x-vexa-date, Signature=" +
                  c.signature)
        << c.longDate;
    ASSERT_EQ(request.headers.size(), 2u);
    EXPECT_EQ(request.headers[1].first, "X-Vexa-Date");
    EXPECT_EQ(request.headers[1].second, c.longDate);
    // Signing the same request again gives the same text.
    SignableRequest again = tokenRequest();
    EXPECT_EQ(signer.Signature(again, "AKEXAMPLE123", kSecret, kTokenBody), auth);
  }
}

TEST(Signer, CanonicalRequestHasTheDocumentedLines) {
  SignableRequest request = tokenRequest();
  request.headers.emplace_back("X-Vexa-Date", "20240305T060708Z");
  Signer signer(utc(std::chrono::year{2024} / 3 / 5, 6h + 7min + 8s));
  EXPECT_EQ(signer.buildCanonicalRequest(request, kTokenBody),
            "POST\n"
            "/v3/auth/tokens/\n"
            "\n"
            "content-type:application/json\n"
            "x-vexa-date:20240305T060708Z\n"
            "\n"
            "content-type;x-vexa-date\n"
            "483c47a3703d69be1927970d7b6c45c8528e6b7fd7ba4408d99dcbde1157eb7c");
  EXPECT_EQ(signer.buildCredentialString(), "20240305//kestrune/vexa_request");
}

// 23:59:59 on 4 March at UTC-5 is already 5 March in UTC: the UTC date must be signed. The
// request also has a query, an empty body, untrimmed names and values, a value with a line
// break and a repeated header whose first value counts.
TEST(Signer, UsesUtcDateAndCanonicalHeaderRules) {
  plyx::testing::ScopedTimeZone zone("<-05>5");
  const auto at = utc(std::chrono::year{2024} / 3 / 5, 4h + 59min + 59s);
  std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&seconds, &local);
  ASSERT_EQ(local.tm_mday, 4);
  ASSERT_EQ(local.tm_hour, 23);

  SignableRequest request{"GET",
                          "/v1/abc/kestrune-projects",
                          "offset=0&limit=10",
                          {{"X-Extra", "line one\nline two"},
                           {" Content-Type", " text/plain "},
                           {"x-extra", "ignored second value"}}};
  Signer signer(at);
  EXPECT_EQ(signer.longDate(), "20240305T045959Z");
  EXPECT_EQ(signer.shortDate(), "20240305");
  EXPECT_EQ(signer.Signature(request, "AK2", "sk2", ""),
            "VEXA-HMAC-SHA256 Credential=AK2/20240305//kestrune/vexa_request, "
            "SignedHeaders=content-type;x-extra;x-vexa-date, "
            "Signature=71ae0cd501955fa196664952597c68459f50e6c302905911d2f8ef7eadc527c0");
  EXPECT_EQ(buildCanonicalHeaders(request),
            "content-type: text/plain \n"
            "x-extra:line one line two\n"
            "x-vexa-date:20240305T045959Z\n");
}

TEST(Signer, HeaderNamesAreLowerCasedAndSortedByByteValue) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string signedHeaders;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"X-Vexa-Date", "d"}, {"Content-Type", "c"}}, "content-type;x-vexa-date"},
      // '-' (0x2d) sorts before '_' (0x5f); case does not count.
      {{{"A_B", "1"}, {"a-b", "2"}, {"B", "3"}}, "a-b;a_b;b"},
  };
  for (const Case& c : cases) {
    SignableRequest request{"POST", "/p", "", c.headers};
    EXPECT_EQ(buildSignedHeadersString(request), c.signedHeaders);
  }
  EXPECT_EQ(buildCanonicalHeaders(SignableRequest{"POST", "/p", "", {}}), "");
}

TEST(Signer, PrimitivesMatchKnownDigests) {
  // SHA-256 of no bytes, and HMAC-SHA256 test case 2 of RFC 4231.
  EXPECT_EQ(hexEncode(makeSha256("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hexEncode(makeHmac("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(hexEncode(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

}  // namespace
}  // namespace plyx::net
