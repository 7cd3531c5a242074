/*
 * Tests HttpClient and its helpers (httpsGet, buildRequest, sendRequest, addRequestHeader) against
 * a local TLS server built on httplib. Raw sockets and a CONNECT proxy cover transport edge cases.
 * The HttpClientTest fixture owns a TlsTestServer signed by one suite-wide CA, plus a client that
 * trusts that CA and makes a single attempt per request. Tests register handlers, start the
 * server, then call the client. Handlers run on server threads and write into test locals, so
 * tests whose handlers capture locals hold the guard from stopServerAtScopeEnd. Retry tests swap
 * the pause function through util::PauseReplacement and fix the jitter, so delays are recorded or
 * skipped exactly.
 */
#include "net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/connect_proxy.h"
#include "support/scoped_environment.h"
#include "support/tls_test_server.h"
#include "util/logger.h"
#include "util/pause.h"

namespace plyx::net {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnvironment;
using test::TestCertificates;
using test::TlsTestServer;

// One CA for the whole suite; generating keys is the slow part of a test.
const TestCertificates& trustedCertificates() {
  // Built on first use and never deleted, so it stays valid until the process exits, whatever
  // order static objects are destroyed in.
  static TestCertificates* certificates = new TestCertificates();
  return *certificates;
}

// One attempt per request: the tests of the transport itself look at single exchanges; the
// retries have tests of their own below.
HttpClientOptions trustingOptions() {
  HttpClientOptions options;
  // Only the suite's own CA is trusted. A server signed by any other authority is rejected, as
  // HttpClientTrustTest relies on.
  options.caFile = trustedCertificates().caFile();
  options.retry.maxAttempts = 1;
  return options;
}

// Runs `end` when it goes out of scope.
template <class End>
class AtScopeEnd {
 public:
  // Stores the callable and runs it exactly once, in the destructor.
  explicit AtScopeEnd(End end) : end_(std::move(end)) {}
  ~AtScopeEnd() { end_(); }
  // Copying is deleted, so no second destructor can run the callable again. Returning a temporary
  // from stopServerAtScopeEnd still compiles because C++17 elides that copy.
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  End end_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and client_ dereferences ownClient_, so it must
  // stay declared after it. Once the stop guard resets ownClient_, client_ must not be used again.
  HttpClientTest()
      : server_(trustedCertificates()),
        ownClient_(std::make_unique<HttpClient>(trustingOptions())),
        client_(*ownClient_) {}

  // Handlers run on the server's threads and may use the test's locals. A test declares
  // this after those locals, so that on every way out of it (a failed ASSERT included) the
  // server has stopped before they go. The fixture's client is closed first: the server
  // would otherwise wait out its keep-alive time for that client's next request.
  [[nodiscard]] auto stopServerAtScopeEnd() {
    return AtScopeEnd([this] {
      // The client is closed before the server stops, in this order, for the reason given above.
      ownClient_.reset();
      server_.stop();
    });
  }

  // Started by each test after its handlers are registered.
  TlsTestServer server_;
  // Owns the fixture's client, so the stop guard can close it early.
  std::unique_ptr<HttpClient> ownClient_;
  // Refers to *ownClient_ and is the client most tests send through.
  HttpClient& client_;
};

TEST_F(HttpClientTest, GetCarriesStandardAndExtraHeaders) {
  ScopedEnvironment env({{"LANGUAGE", std::nullopt},
                         {"LC_ALL", std::nullopt},
                         {"LC_MESSAGES", std::nullopt},
                         {"LANG", "zh_CN.UTF-8"}});
  httplib::Headers received;
  server_.server().Get("/v1/items", [&](const httplib::Request& req, httplib::Response& res) {
    received = req.headers;
    res.set_header("X-Subject-Token", "issued");
    res.set_content("[1,2]", "application/json");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  const HttpResponse response = httpsGet(client_, server_.url("/v1/items?limit=2"), "tok-123",
                                         {{"X-Extra", "1"}, {"x-language", "override"}});
  ASSERT_FALSE(response.failed()) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "[1,2]");
  // Header lookup ignores case: "X-Subject-Token" is set and "x-subject-token" is read.
  EXPECT_EQ(response.Header("x-subject-token"), "issued");

  const auto value = [&](const char* name) {
    auto found = received.find(name);
    return found == received.end() ? std::string("<missing>") : found->second;
  };
  EXPECT_EQ(value("X-Auth-Token"), "tok-123");
  EXPECT_EQ(value("Content-Type"), "application/json");
  EXPECT_EQ(value("Accept-Language"), "zh_cn");
  EXPECT_EQ(value("X-Language"), "override");
  EXPECT_EQ(value("X-Extra"), "1");
  EXPECT_EQ(received.count("X-Language"), 1u);
}

TEST_F(HttpClientTest, StatusOutside2xxIsReturnedNotAnError) {
  // This handler captures no locals, so the test takes no stop guard.
  server_.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("{\"error\":\"no such thing\"}", "application/json");
  });
  server_.start();

  const HttpResponse response = httpsGet(client_, server_.url("/missing"), "t", {});
  EXPECT_FALSE(response.failed()) << response.error;
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.body, "{\"error\":\"no such thing\"}");
}

TEST_F(HttpClientTest, CompressedBodyIsInflated) {
  std::string text;
  // About 2000 lines, so the body is large enough to be sent compressed. The server sees gzip
  // offered and the answer carries Content-Encoding, yet the body equals the plain text, so the
  // client inflates it.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + " of a long answer\n";
  std::string acceptEncoding;
  server_.server().Get("/big", [&](const httplib::Request& req, httplib::Response& res) {
    acceptEncoding = req.get_header_value("Accept-Encoding");
    res.set_content(text, "text/plain");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  const HttpResponse response = httpsGet(client_, server_.url("/big"), "t", {});
  ASSERT_FALSE(response.failed()) << response.error;
  EXPECT_NE(acceptEncoding.find("gzip"), std::string::npos);
  EXPECT_TRUE(response.Header("Content-Encoding").has_value());
  EXPECT_EQ(response.body, text);
}

TEST_F(HttpClientTest, PostSendsBodyAndSignatureExactly) {
  std::string body;
  std::string signature;
  std::string method;
  server_.server().Post("/v3/auth/tokens",
                        [&](const httplib::Request& req, httplib::Response& res) {
                          body = req.body;
                          signature = req.get_header_value("X-Identity-Sign");
                          method = req.method;
                          res.status = 201;
                        });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  std::string error;
  std::optional<HttpRequest> request =
      buildRequest("POST", server_.url("/v3/auth/tokens"), R"({"auth":{}})", &error);
  ASSERT_TRUE(request.has_value()) << error;
  // The third argument of sendRequest travels as the X-Identity-Sign header, byte for byte.
  const HttpResponse response = sendRequest(client_, *request, "VEXA-HMAC-SHA256 Credential=x");
  ASSERT_FALSE(response.failed()) << response.error;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(method, "POST");
  EXPECT_EQ(body, R"({"auth":{}})");
  EXPECT_EQ(signature, "VEXA-HMAC-SHA256 Credential=x");
}

// Reads are asked again after a transient answer, with the pauses of the policy (traced under
// --debug); changes never are.
TEST_F(HttpClientTest, TransientAnswersAreRetriedForReadsOnly) {
  std::atomic<int> reads{0};
  std::atomic<int> changes{0};
  server_.server().Get("/flaky", [&](const httplib::Request&, httplib::Response& res) {
    // The first two GETs get 503 and the third gets 200. With three attempts allowed, the read
    // succeeds on its last attempt.
    res.status = ++reads < 3 ? 503 : 200;
    res.set_content(reads < 3 ? "busy" : "ok", "text/plain");
  });
  server_.server().Post("/flaky", [&](const httplib::Request&, httplib::Response& res) {
    ++changes;
    res.status = 503;
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  std::vector<std::chrono::milliseconds> pauses;
  const util::PauseReplacement recorder(
      [&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  HttpClientOptions options = trustingOptions();
  options.retry.maxAttempts = 3;
  // The jitter factor is fixed at 1.0, so the two pauses are exactly 500 ms and then 1000 ms. The
  // trace text is checked against those same values.
  options.jitter = [] { return 1.0; };
  HttpClient client(options);
  std::ostringstream trace;
  // The debug lines about retries go to this stream and are searched below.
  client.SetTrace(&trace);

  const HttpResponse read = httpsGet(client, server_.url("/flaky"), "t", {});
  EXPECT_EQ(read.status, 200);
  EXPECT_EQ(read.body, "ok");
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{500ms, 1000ms}));
  EXPECT_NE(trace.str().find("debug: 503, attempt 2 of 3 in 0.5 s\n"), std::string::npos)
      << trace.str();
  EXPECT_NE(trace.str().find("debug: 503, attempt 3 of 3 in 1.0 s\n"), std::string::npos);

  std::string error;
  // buildRequest is dereferenced without a check because this URL is known to parse.
  const HttpResponse change =
      sendRequest(client, *buildRequest("POST", server_.url("/flaky"), "{}", &error), "");
  EXPECT_EQ(change.status, 503);
  // The POST got 503 once and was not asked again. The pause count is still the two from the read.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(HttpClientTest, ConnectionIsReusedAcrossRequests) {
  std::set<int> ports;
  server_.server().Get("/ping", [&](const httplib::Request& req, httplib::Response& res) {
    // The remote port is the client's source port. One value across three requests means one TCP
    // connection was reused.
    ports.insert(req.remote_port);
    res.set_content("pong", "text/plain");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  for (int i = 0; i < 3; ++i) {
    const HttpResponse response = httpsGet(client_, server_.url("/ping"), "t", {});
    ASSERT_FALSE(response.failed()) << response.error;
  }
  EXPECT_EQ(ports.size(), 1u);
}

// A change that dies on a kept-alive connection may already have been carried out by the
// server: neither the transport (which sends a request again on a fresh connection when a
// reused one closes unanswered) nor the retry policy may send it a second time.
TEST_F(HttpClientTest, AChangeTheServerDropsArrivesExactlyOnce) {
  std::mutex mutex;
  std::map<std::string, int> arrivals;
  server_.server().Get("/warm", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  const auto drop = [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex);
      ++arrivals[req.method];
    }
    ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
    res.status = 500;
  };
  server_.server().Post("/change", drop);
  server_.server().Put("/change", drop);
  server_.server().Delete("/change", drop);
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  const util::PauseReplacement noWaiting([](std::chrono::milliseconds) {});
  HttpClientOptions options = trustingOptions();
  options.retry.maxAttempts = 3;
  HttpClient client(options);

  // Each method gets its own warm-up, so every change is sent over a connection that was reused.
  for (const std::string method : {"POST", "PUT", "DELETE"}) {
    SCOPED_TRACE(method);
    // A read first, so that a kept-alive connection to the server is there to be reused.
    const HttpResponse warm = httpsGet(client, server_.url("/warm"), "t", {});
    ASSERT_FALSE(warm.failed()) << warm.error;
    std::string error;
    const std::optional<HttpRequest> request =
        buildRequest(method, server_.url("/change"), method == "DELETE" ? "" : "{}", &error);
    ASSERT_TRUE(request.has_value()) << error;
    const HttpResponse change = sendRequest(client, *request, "");
    // The change must fail and must have arrived exactly once, so neither a transport resend nor a
    // policy retry happened.
    EXPECT_TRUE(change.failed());
    // The lock is taken because handlers write arrivals from server threads.
    std::lock_guard lock(mutex);
    EXPECT_EQ(arrivals[method], 1);
  }
}

// Redirect targets are given relative to the test server: "{self}" stands for
// "https://127.0.0.1:<port>".
struct RedirectCase {
  std::string name;
  int status;
  std::string location;
  bool followed;
};

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheSameHostOverHttps) {
  int targetHits = 0;
  std::string tokenAtTarget;
  std::string bodyAtTarget;
  std::string location;
  // Each case sets these before sending, and the /start handler reads them on every request.
  int redirectStatus = 302;
  server_.server().Post("/start", [&](const httplib::Request&, httplib::Response& res) {
    res.status = redirectStatus;
    res.set_header("Location", location);
  });
  const auto target = [&](const httplib::Request& req, httplib::Response& res) {
    ++targetHits;
    tokenAtTarget = req.get_header_value("X-Auth-Token");
    bodyAtTarget = req.body;
    res.set_content("arrived", "text/plain");
  };
  server_.server().Get("/target", target);
  server_.server().Post("/target", target);
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  // self, otherName and plain reach the same server, but only self keeps both the host name and
  // https. Redirects to the other two must be returned as they are.
  const std::string self = "https://127.0.0.1:" + std::to_string(server_.port());
  const std::string otherName = "https://localhost:" + std::to_string(server_.port());
  const std::string plain = "http://127.0.0.1:" + std::to_string(server_.port());

  const RedirectCase cases[] = {
      {"relative", 302, "/target", true},
      {"absolute same host", 301, self + "/target", true},
      {"307 keeps the body", 307, self + "/target", true},
      {"other host name", 302, otherName + "/target", false},
      {"plain http", 302, plain + "/target", false},
      {"other port", 302, "https://127.0.0.1:1/target", false},
      {"user information", 302,
       "https://user@127.0.0.1:" + std::to_string(server_.port()) + "/target", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    targetHits = 0;
    location = c.location;
    redirectStatus = c.status;
    std::string error;
    std::optional<HttpRequest> request = buildRequest("POST", self + "/start", "secret", &error);
    // The token header must reach the target unchanged whenever a redirect is followed.
    addRequestHeader(*request, "token-1");
    const HttpResponse response = sendRequest(client_, *request, "");
    ASSERT_FALSE(response.failed()) << response.error;
    if (c.followed) {
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.body, "arrived");
      EXPECT_EQ(targetHits, 1);
      EXPECT_EQ(tokenAtTarget, "token-1");
      // A 307 resends the POST with its body. A 301 or 302 arrives without the body; the target is
      // registered for both GET and POST, so either method is answered.
      EXPECT_EQ(bodyAtTarget, c.status == 307 ? "secret" : "");
    } else {
      // When the redirect is refused, the redirect answer itself comes back with its Location
      // unchanged.
      EXPECT_EQ(response.status, c.status);
      EXPECT_EQ(response.Header("Location"), c.location);
      EXPECT_EQ(targetHits, 0);
    }
  }
}

TEST_F(HttpClientTest, EndlessRedirectsEndInAnError) {
  int hits = 0;
  server_.server().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_redirect("/loop");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  const HttpResponse response = httpsGet(client_, server_.url("/loop"), "t", {});
  EXPECT_TRUE(response.failed());
  EXPECT_EQ(response.status, 500);
  // Eleven arrivals: the first request plus ten followed redirects. After that the client gives
  // up, reports a failure and sets status 500.
  EXPECT_EQ(hits, 11);
}

TEST_F(HttpClientTest, TruncatedBodyIsAnError) {
  server_.server().Get("/cut", [](const httplib::Request&, httplib::Response& res) {
    // The answer promises 1000 bytes but sends only 9, then the provider returns false and the
    // connection drops.
    res.set_content_provider(1000, "text/plain",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0)
                                 return false;  // drop the connection after the first piece
                               sink.write("only part", 9);
                               return true;
                             });
  });
  server_.start();

  const HttpResponse response = httpsGet(client_, server_.url("/cut"), "t", {});
  EXPECT_TRUE(response.failed());
  EXPECT_EQ(response.status, 500);
  // A truncated transfer yields no partial result: both the body and the headers are left empty.
  EXPECT_EQ(response.body, "");
  EXPECT_TRUE(response.headers.empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersHitsTheHeaderLimit) {
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
  server_.server().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(mutex);
    // The handler waits until done is set, or at most 30 s, so after the client gives up the
    // server is freed and can stop.
    released.wait_for(lock, 30s, [&] { return done; });
    res.set_content("late", "text/plain");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  HttpClientOptions options = trustingOptions();
  options.limits.responseHeaders = 1s;
  HttpClient impatient(options);

  // The 1 s header limit ends this request while the handler is still waiting.
  const HttpResponse response = httpsGet(impatient, server_.url("/silent"), "t", {});
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  released.notify_all();
  EXPECT_TRUE(response.failed());
  EXPECT_EQ(response.status, 500);
  EXPECT_NE(response.error.find("timeout awaiting response headers"), std::string::npos)
      << response.error;
}

// One byte now and then restarts a plain stall check on every byte; the average rate over
// the window is what the transfer is judged by.
TEST_F(HttpClientTest, DrippingBodyFailsOnItsAverageRate) {
  std::atomic<bool> stop{false};
  server_.server().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [&](size_t offset, httplib::DataSink& sink) {
      // Without stop the stream would take about 5 s to send 100 bytes. stop ends it quickly once
      // the client has given up.
      if (offset >= 100 || stop) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(50ms);
      return sink.write("x", 1);
    });
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  HttpClientOptions options = trustingOptions();
  options.limits.bodyStall = 500ms;
  options.limits.minBodyRate = 100;  // 50 bytes per window; the server sends about 10
  HttpClient demanding(options);

  const HttpResponse response = httpsGet(demanding, server_.url("/drip"), "t", {});
  stop = true;
  EXPECT_TRUE(response.failed());
  EXPECT_NE(response.error.find("transfer too slow: less than 100 bytes per second"),
            std::string::npos)
      << response.error;
}

// A client whose answers may hold at most 1 MiB; tests stay small.
HttpClient smallBodyClient() {
  HttpClientOptions options = trustingOptions();
  options.limits.maxBodyBytes = std::size_t{1} << 20;
  return HttpClient(options);
}

std::string gzipped(const std::string& text) {
  std::string packed;
  httplib::detail::gzip_compressor compressor;
  // The final flag true flushes the gzip stream. Each piece of output is appended through the
  // callback.
  compressor.compress(text.data(), text.size(), true, [&](const char* data, size_t size) {
    packed.append(data, size);
    return true;
  });
  return packed;
}

TEST_F(HttpClientTest, BodyPastTheSizeLimitIsRefused) {
  // Exactly 1 MiB must pass, 2 MiB must be refused, and the bomb inflates to 4 MiB of zero bytes.
  const std::string atLimit(std::size_t{1} << 20, 'a');
  const std::string pastLimit(std::size_t{2} << 20, 'b');
  // Four thousand times smaller on the wire than inflated.
  const std::string bomb = gzipped(std::string(std::size_t{4} << 20, '\0'));
  // The bomb is small on the wire, so it can only be its inflated size that trips the limit.
  ASSERT_LT(bomb.size(), 64u * 1024);
  server_.server().Get("/at-limit", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(atLimit, "application/octet-stream");
  });
  server_.server().Get("/past-limit", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(pastLimit, "application/octet-stream");
  });
  server_.server().Get("/bomb", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/octet-stream");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  HttpClient client = smallBodyClient();

  const HttpResponse whole = httpsGet(client, server_.url("/at-limit"), "t", {});
  ASSERT_FALSE(whole.failed()) << whole.error;
  EXPECT_EQ(whole.body.size(), atLimit.size());
  for (const char* path : {"/past-limit", "/bomb"}) {
    SCOPED_TRACE(path);
    const HttpResponse refused = httpsGet(client, server_.url(path), "t", {});
    ASSERT_TRUE(refused.failed());
    EXPECT_TRUE(refused.body.empty());
    // A refused body fails like a transport error, with this message prefix and then the method
    // and URL.
    EXPECT_NE(refused.error.find("get method, send request failed GET https://"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find(
                  ": answer too large: the body exceeds 1048576 bytes (after decompression)"),
              std::string::npos)
        << refused.error;
  }
}

// A peer that completes TCP but never answers the TLS handshake is given the handshake
// limit, not the whole connect limit.
TEST(HttpClientHandshakeTest, StalledTlsHandshakeEndsAtTheHandshakeLimit) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);  // never accepted: the kernel completes TCP, nobody talks
  socklen_t length = sizeof address;
  // bind used port 0 in the zeroed address, so the kernel chose a port; getsockname reads it back.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  HttpClientOptions options = trustingOptions();
  options.limits.connect = 5s;
  // The handshake limit is far shorter than the connect limit. An error naming the handshake
  // timeout shows that the shorter limit applied.
  options.limits.tlsHandshake = 500ms;
  HttpClient client(options);

  const HttpResponse response = httpsGet(
      client, "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", "t", {});
  close(listener);
  EXPECT_TRUE(response.failed());
  EXPECT_NE(response.error.find("TLS handshake timeout"), std::string::npos) << response.error;
}

// A handler's wait that the test ends: released, it lets the server stop.
class Release {
 public:
  // The predicate checks open_, so an open() that happens before the wait still releases it, and
  // spurious wake-ups go back to waiting.
  void waitUpTo(std::chrono::milliseconds longest) {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, longest, [&] { return open_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
};

// A loopback port that completes TCP and never says a word (a TLS handshake that stalls).
// Connections wait in its queue unaccepted until it counts them.
class SilentListener {
 public:
  SilentListener() {
    // The socket is non-blocking, so accept in connections() returns -1 as soon as the queue is
    // empty instead of blocking.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 16);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    // The port comes from getsockname because bind asked for port 0.
    port_ = ntohs(address.sin_port);
  }
  // Closes every connection taken from the queue, then the listener.
  ~SilentListener() {
    for (const int connection : taken_) close(connection);
    close(listener_);
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
  /// The connections made to it so far.
  int connections() {
    // Drains all waiting connections and keeps them open, so repeated calls keep counting.
    for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;) {
      taken_.push_back(connection);
    }
    return static_cast<int>(taken_.size());
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> taken_;
};

// A server that stalls costs a read one time limit, not one per attempt: a time limit that
// ran out is not waited again. Pauses are recorded, not waited, so the time measured is the
// transfers'. The limits are checked about once a second, so a limit of 1 s ends within 2 s;
// another attempt would cost a whole limit more, each.
TEST_F(HttpClientTest, AServerThatStallsIsAskedOnce) {
  std::atomic<int> arrivals{0};
  Release release;
  server_.server().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    ++arrivals;
    release.waitUpTo(30s);
    res.set_content("late", "text/plain");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  SilentListener handshakeStaller;
  std::vector<std::chrono::milliseconds> pauses;
  const util::PauseReplacement recorder(
      [&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
  HttpClientOptions options = trustingOptions();
  options.retry.maxAttempts = 3;
  options.limits.connect = 5s;
  options.limits.tlsHandshake = 1s;
  options.limits.responseHeaders = 1s;
  HttpClient client(options);

  // arrived reports how many requests or connections reached the far end for that case.
  const struct {
    const char* name;
    std::string url;
    std::function<int()> arrived;
    const char* error;
  } cases[] = {
      {"no answer to the request", server_.url("/silent"), [&] { return arrivals.load(); },
       "timeout awaiting response headers"},
      {"no answer to the TLS handshake", handshakeStaller.url(),
       [&] { return handshakeStaller.connections(); }, "TLS handshake timeout"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pauses.clear();
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = httpsGet(client, c.url, "t", {});
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(response.failed());
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    // One arrival, even though three attempts are allowed, means no second attempt was made. An
    // empty pauses list means no retry was even scheduled.
    EXPECT_EQ(c.arrived(), 1);
    EXPECT_TRUE(pauses.empty());
    EXPECT_LT(elapsed, 2500ms);
  }
  release.open();
}

// The attempts of one read share the first attempt's answer-header limit: a second attempt
// has what the first left of it (ending by 3 s, 4 s at the latest with the check's second,
// where a limit of its own would last until 5.5 s at least), and a pause that would use that
// up is not made.
TEST_F(HttpClientTest, AttemptsShareTheFirstAttemptsHeaderLimit) {
  std::atomic<int> arrivals{0};
  std::string retryAfter;
  Release release;
  server_.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    if (++arrivals == 1) {
      // Only the first arrival sleeps 2.5 s and answers 503, which leaves 0.5 s of the 3 s header
      // limit.
      std::this_thread::sleep_for(2500ms);
      res.status = 503;
      if (!retryAfter.empty()) res.set_header("Retry-After", retryAfter);
      res.set_content("busy", "text/plain");
      return;
    }
    release.waitUpTo(30s);
    res.set_content("late", "text/plain");
  });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();
  const util::PauseReplacement noWaiting([](std::chrono::milliseconds) {});
  HttpClientOptions options = trustingOptions();
  options.retry.maxAttempts = 3;
  options.limits.responseHeaders = 3s;
  // Jitter is fixed at 0.0 so that the computed pause is the same on every run.
  options.jitter = [] { return 0.0; };
  HttpClient client(options);

  const struct {
    const char* name;
    std::string retryAfter;
    int arrivals;
    int status;
    const char* error;
  } cases[] = {
      // 2.5 s of the 3 s went to the first attempt.
      {"the second attempt has the rest", "", 2, 500, "timeout awaiting response headers"},
      {"a Retry-After longer than the rest is not waited", "1", 1, 503, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arrivals = 0;
    retryAfter = c.retryAfter;
    const auto started = std::chrono::steady_clock::now();
    const HttpResponse response = httpsGet(client, server_.url("/slow"), "t", {});
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(response.status, c.status);
    // For the second case the expected error is empty, and find("") returns 0, so any error text
    // passes.
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    EXPECT_EQ(arrivals, c.arrivals);
    EXPECT_LT(elapsed, 4750ms);
  }
  release.open();
}

TEST_F(HttpClientTest, ProxyTunnelCarriesTheCredentials) {
  server_.server().Get("/via", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("tunnelled", "text/plain");
  });
  server_.start();
  test::ConnectProxy proxy;
  HttpClientOptions options = trustingOptions();
  // The password contains a colon. The Basic value checked below is the encoding of the whole user
  // information as given.
  options.proxyText = [&] {
    return "http://alice:pa:ss@127.0.0.1:" + std::to_string(proxy.port());
  };
  HttpClient proxied(options);

  const HttpResponse response = httpsGet(proxied, server_.url("/via"), "t", {});
  ASSERT_FALSE(response.failed()) << response.error;
  EXPECT_EQ(response.body, "tunnelled");
  // Exactly one CONNECT was made, and it names the server's host and port.
  ASSERT_EQ(proxy.requestLines().size(), 1u);
  EXPECT_EQ(proxy.requestLines()[0],
            "CONNECT 127.0.0.1:" + std::to_string(server_.port()) + " HTTP/1.1");
  // base64("alice:pa:ss")
  EXPECT_EQ(proxy.authorizations()[0], "Basic YWxpY2U6cGE6c3M=");
}

TEST_F(HttpClientTest, NoProxySettingIgnoresProxyEnvironment) {
  server_.server().Get("/direct", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("direct", "text/plain");
  });
  server_.start();
  test::ConnectProxy proxy;
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
  // Both spellings of the proxy variable point at the proxy and both no-proxy variables are
  // removed. The fixture's options set no proxyText, so the proxy must see nothing.
  ScopedEnvironment env({{"https_proxy", proxyUrl},
                         {"HTTPS_PROXY", proxyUrl},
                         {"no_proxy", std::nullopt},
                         {"NO_PROXY", std::nullopt}});

  const HttpResponse response = httpsGet(client_, server_.url("/direct"), "t", {});
  ASSERT_FALSE(response.failed()) << response.error;
  EXPECT_EQ(response.body, "direct");
  EXPECT_TRUE(proxy.requestLines().empty());
}

TEST_F(HttpClientTest, HeaderInjectionIsRefusedBeforeSending) {
  int hits = 0;
  server_.server().Get("/x", [&](const httplib::Request&, httplib::Response&) { ++hits; });
  const auto stopped = stopServerAtScopeEnd();
  server_.start();

  // A token carrying CRLF is refused before any byte reaches the server, and the error text does
  // not repeat the injected header.
  const HttpResponse response = httpsGet(client_, server_.url("/x"), "t\r\nX-Evil: 1", {});
  EXPECT_TRUE(response.failed());
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.error.find("X-Evil"), std::string::npos);
  EXPECT_EQ(hits, 0);
}

TEST(HttpClientTrustTest, CertificateMustChainToATrustedRoot) {
  TestCertificates otherAuthority;
  TlsTestServer server(otherAuthority);
  server.server().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  server.start();

  // These options trust the suite CA, not otherAuthority, so the handshake fails and the body
  // stays empty.
  HttpClient distrusting(trustingOptions());
  const HttpResponse rejected = httpsGet(distrusting, server.url("/"), "t", {});
  EXPECT_TRUE(rejected.failed());
  EXPECT_EQ(rejected.status, 500);
  EXPECT_TRUE(rejected.body.empty());

  // SSL_CERT_FILE names the roots to trust instead of the system's.
  ScopedEnvironment env(
      {{"SSL_CERT_FILE", otherAuthority.caFile()}, {"SSL_CERT_DIR", std::nullopt}});
  // FromEnvironment takes SSL_CERT_FILE. SSL_CERT_DIR is removed so that file alone decides what
  // is trusted.
  HttpClient trusting(HttpClientOptions::FromEnvironment());
  const HttpResponse accepted = httpsGet(trusting, server.url("/"), "t", {});
  EXPECT_FALSE(accepted.failed()) << accepted.error;
  EXPECT_EQ(accepted.body, "ok");
}

TEST(HttpClientBadInputTest, FailuresComeBackAsErrors) {
  HttpClient client(trustingOptions());
  const struct {
    std::string name, url, token;
  } cases[] = {
      {"refused connection", "https://127.0.0.1:1/x", "t"},
      {"unsupported scheme", "ftp://127.0.0.1:1/x", "t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse response = httpsGet(client, c.url, c.token, {});
    EXPECT_TRUE(response.failed());
    EXPECT_EQ(response.status, 500);
    // Both a refused connection and an unsupported scheme fail at sending, with status 500 and
    // this prefix.
    EXPECT_EQ(response.error.rfind("get method, send request failed ", 0), 0u) << response.error;
  }
  const HttpResponse unbuilt = httpsGet(client, "not a url", "t", {});
  // A URL that cannot be parsed fails before sending: the status is 0 and the error prefix is a
  // different one.
  EXPECT_EQ(unbuilt.status, 0);
  EXPECT_EQ(unbuilt.error.rfind("get method, request failed, error is ", 0), 0u);

  HttpRequest request{"GET", "ftp://127.0.0.1:1/x", {}, ""};
  // Send, called directly with an ftp URL, returns this exact error text.
  EXPECT_EQ(client.Send(request).error, "not exist Scheme");
}

TEST(HttpClientProxyTest, MalformedProxySettingStopsEveryRequest) {
  HttpClientOptions options = trustingOptions();
  int asked = 0;
  options.proxyText = [&] {
    ++asked;
    // The text names no host, so parsing fails. The thrown error's text() must not include the
    // password.
    return std::string("http://alice:s3cret@");
  };
  HttpClient client(options);
  for (int i = 0; i < 2; ++i) {
    try {
      httpsGet(client, "https://127.0.0.1:1/x", "t", {});
      ADD_FAILURE() << "request sent";
    } catch (const ProxyFormatError& error) {
      EXPECT_EQ(error.text().find("s3cret"), std::string::npos);
    }
  }
  // The proxy text is read again on every request, so each request throws afresh.
  EXPECT_EQ(asked, 2);
}

TEST(HttpClientLogTest, OutcomesAreLoggedWithoutSecretsAndOnlyTheFirstThousandInFull) {
  test::TempDir dir;
  const std::string logPath = dir.path() + "/plyx.log";
  log::init(logPath);
  HttpClient client(trustingOptions());
  constexpr int kSends = 1001;
  for (int i = 0; i < kSends; ++i) {
    // Port 1 on loopback refuses at once, so each of the 1001 sends fails quickly and writes one
    // log entry.
    httpsGet(client, "https://user:pw@127.0.0.1:1/path?q=1", "secret-token", {});
  }
  // Logging is reset here, before the file is read back.
  log::resetForTesting();

  const std::string log = test::readFileText(logPath);
  EXPECT_EQ(log.find("secret-token"), std::string::npos);
  EXPECT_EQ(log.find("user:pw"), std::string::npos);
  int full = 0;
  int blocking = 0;
  size_t lastFull = 0;
  size_t firstBlocking = std::string::npos;
  // Splits the log into lines. Full entries contain "Send Request Result"; the rest are ERROR
  // lines containing "] blocking".
  for (size_t start = 0; start < log.size();) {
    const size_t end = log.find('\n', start);
    const std::string line = log.substr(start, end - start);
    if (line.find("Send Request Result") != std::string::npos) {
      ++full;
      lastFull = start;
      // The full entry shows host and port and the URL with the user information removed.
      EXPECT_NE(line.find("127.0.0.1:1 https://127.0.0.1:1/path?q=1"), std::string::npos) << line;
    } else if (line.find("ERROR") != std::string::npos &&
               line.find("] blocking") != std::string::npos) {
      ++blocking;
      firstBlocking = std::min(firstBlocking, start);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Every send produced exactly one of the two kinds of line. At least one send was blocked, and
  // every full line comes before the first blocking one.
  EXPECT_EQ(full + blocking, kSends);
  EXPECT_GE(blocking, 1);
  EXPECT_LT(lastFull, firstBlocking);
}

}  // namespace
}  // namespace plyx::net
