#include "emulator/dispatcher.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "emulator/answer_compression.h"
#include "emulator/replies.h"
#include "util/json_text.h"

namespace emulator {
namespace {

RecordedRequest toRecorded(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  recorded.path = request.path;
  auto question = request.target.find('?');
  if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
  for (const auto& [name, value] : request.headers) {
    // The server library adds the peer's address as a pseudo header; it was never sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT") {
      continue;
    }
    recorded.headers.emplace_back(name, value);
  }
  recorded.body = request.body;
  return recorded;
}

// Shutting the socket down makes the client see the connection end without a response; the
// server library then fails to write its answer and closes the socket itself.
void dropConnection(const httplib::Request& request) {
  if (request.ssl == nullptr) return;
  int socket = SSL_get_fd(request.ssl);
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

// The headers go out at once and the body a byte at a time, uncompressed, so that each byte
// reaches the client as it is written: an answer that keeps coming without ever stalling
// long enough to be given up as stalled.
void trickle(const httplib::Request& request, httplib::Response& response, const Fault& fault) {
  sendAsWritten(request);
  auto body = std::make_shared<const std::string>(fault.body);
  const auto pause = std::chrono::milliseconds(fault.delayMs);
  auto nextByte = [body, pause](std::size_t offset, httplib::DataSink& sink) {
    if (offset >= body->size()) {
      sink.done();
      return true;
    }
    std::this_thread::sleep_for(pause);
    return sink.write(body->data() + offset, 1);
  };
  response.set_chunked_content_provider(fault.contentType, std::move(nextByte));
}

// A JSON answer's "count" raised by `by`; any other answer is left as it is.
void raiseCount(httplib::Response& response, long long by) {
  nlohmann::json answer = plyx::util::parseJsonOrDiscarded(response.body);
  if (!answer.is_object() || !answer.contains("count") || !answer["count"].is_number_integer()) {
    return;
  }
  answer["count"] = answer["count"].get<long long>() + by;
  const std::string contentType = response.get_header_value("Content-Type");
  response.set_content(plyx::util::dumpJson(answer), contentType.c_str());
}

}  // namespace

void Dispatcher::handle(const httplib::Request& request, httplib::Response& response) const {
  bool control = request.path.starts_with(kControlPrefix);
  if (control) return route(request, response);
  backend_.recorder.record(toRecorded(request));
  backend_.recorder.enter();
  struct Leave {
    RequestRecorder& recorder;
    ~Leave() { recorder.leave(); }
  } leave{backend_.recorder};
  const FaultPlan plan = backend_.faults.take(request.method, request.path);
  if (!applyFaults(plan, request, response)) return;
  if (!plan.ignoreOffset) {
    route(request, response);
  } else {
    httplib::Request firstPage = request;
    firstPage.params.erase("offset");
    route(firstPage, response);
  }
  if (plan.countRaise != 0) raiseCount(response, plan.countRaise);
}

void Dispatcher::route(const httplib::Request& request, httplib::Response& response) const {
  Router::Match match = router_.find(request.method, request.path);
  if (match.route == nullptr) {
    if (match.pathKnown) {
      replyPlatformError(response, 405, "KS.0405", "method not allowed");
    } else {
      replyPlatformError(response, 404, "KS.0404", "no such resource: " + request.path);
    }
    return;
  }
  Call call{request, std::move(match.params), std::nullopt};
  if (match.route->access == Access::Platform && !admit(call, response)) return;
  try {
    match.route->handler(call, response);
  } catch (const std::exception& error) {
    replyPlatformError(response, 500, "KS.0500", std::string("internal error: ") + error.what());
  }
}

bool Dispatcher::applyFaults(const FaultPlan& plan, const httplib::Request& request,
                             httplib::Response& response) const {
  if (plan.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(plan.delayMs));
  if (!plan.outcome) return true;
  if (plan.outcome->action == FaultAction::Drop) {
    dropConnection(request);
    response.status = 500;
    return false;
  }
  response.status = plan.outcome->status;
  if (plan.outcome->action == FaultAction::Trickle) {
    trickle(request, response, *plan.outcome);
  } else {
    response.set_content(plan.outcome->body, plan.outcome->contentType.c_str());
  }
  for (const auto& [name, value] : plan.outcome->headers) response.set_header(name, value);
  return false;
}

bool Dispatcher::admit(Call& call, httplib::Response& response) const {
  std::string token = call.request.get_header_value("X-Auth-Token");
  call.session = token.empty() ? std::nullopt : backend_.tokens.find(token);
  if (!call.session) {
    replyPlatformError(response, 401, "KS.0401", "the token is missing, invalid or expired");
    return false;
  }
  std::string platformId = backend_.state.settings().platformId;
  if (!platformId.empty() && (call.params.empty() || call.params.front() != platformId)) {
    replyPlatformError(
        response, 404, "KS.0404",
        "platform " + (call.params.empty() ? "" : call.params.front()) + " does not exist");
    return false;
  }
  return true;
}

}  // namespace emulator
