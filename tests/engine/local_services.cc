/*
 * Starts a container engine and a registry with password login as child processes, once for the
 * whole test program, and gives tests HTTP access to both. BackgroundProcess forks and execs a
 * program with its output in a log file, polls it with a non-blocking wait, and stops it with
 * SIGTERM, then SIGKILL. The shared LocalServices starts the engine and, only once that answers,
 * the registry, recording the first failure with the tail of its log. engine() and registry()
 * share one libcurl exchange, over the engine's socket or over TCP as the test user.
 */
#include "local_services.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// libcurl's write callback: appends each chunk to the string and reports every byte as taken,
// since a smaller count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

/// One HTTP exchange; status 0 when nothing answered.
std::pair<long, std::string> exchange(const std::string& method, const std::string& url,
                                      const std::string& socket, const std::string& body,
                                      const std::vector<std::string>& headerLines,
                                      const std::string& userPassword = "") {
  CURL* curl = curl_easy_init();
  std::string answer;
  curl_slist* headers = nullptr;
  for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // An empty proxy turns off proxies, including any named in the environment, so local addresses
  // are reached directly.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // With a socket path, the connection goes to that socket, and the URL only supplies the request
  // path and Host header.
  if (!socket.empty()) curl_easy_setopt(curl, CURLOPT_UNIX_SOCKET_PATH, socket.c_str());
  if (!userPassword.empty()) curl_easy_setopt(curl, CURLOPT_USERPWD, userPassword.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  if (method == "POST") {
    // The size is given so that a binary body such as a tar archive is sent whole, not cut at its
    // first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  } else if (method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return {status, answer};
}

// The port the registry bound, from the line its log names it in ("listening on
// 127.0.0.1:<port>"); nothing while it has not bound one yet.
std::optional<int> boundPort(const std::string& logPath) {
  static const std::regex listening(R"(listening on 127\.0\.0\.1:([0-9]+))");
  const std::string text = readFileText(logPath);
  std::smatch match;
  if (!std::regex_search(text, match, listening)) return std::nullopt;
  return std::stoi(match[1].str());
}

// Keeps the last 3000 characters, so a 5000-character log gives characters 2000 onwards.
std::string logTail(const std::string& path) {
  const std::string text = readFileText(path);
  return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

/// Waits up to `limit` for `ready`, as long as `process` runs.
template <class Ready>
bool waitFor(BackgroundProcess& process, std::chrono::seconds limit, Ready ready) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    // Readiness is checked before liveness, so a process that became ready and then exited still
    // returns true; each further try waits 200 ms.
    if (ready()) return true;
    if (!process.running()) return false;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

}  // namespace

bool BackgroundProcess::start(const std::vector<std::string>& argv, const std::string& logFile,
                              std::string* error) {
  std::error_code missing;
  // execv does not search PATH, so argv[0] must be a full path; checking it here gives a readable
  // error instead of a child that exits with 127.
  if (!fs::exists(argv[0], missing)) {
    *error = argv[0] + " is not installed (scripts/install-deps installs it)";
    return false;
  }
  pid_ = fork();
  if (pid_ < 0) {
    *error = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    setsid();
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(log, 1);
    dup2(log, 2);
    std::vector<char*> args;
    for (const auto& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv failed; _exit leaves alone the parent's exit handlers and stdio
    // buffers, which fork copied.
    _exit(127);
  }
  return true;
}

bool BackgroundProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // A reaped child clears pid_, so later calls return false without waiting on a pid that may be
  // reused.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void BackgroundProcess::stop() {
  if (!running()) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100 && running(); ++i) std::this_thread::sleep_for(200ms);
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

LocalServices& LocalServices::instance() {
  // Built on the first call and destroyed at program exit, so every test shares one engine and one
  // registry.
  static LocalServices services;
  return services;
}

LocalServices::LocalServices() {
  if (startEngine()) startRegistry();
}

LocalServices::~LocalServices() {
  registry_.stop();
  engine_.stop();
}

bool LocalServices::startEngine() {
  const std::string root = folder_.path();
  for (const char* sub : {"engine-data", "engine-exec"}) fs::create_directories(root + "/" + sub);
  const std::string log = root + "/engine.log";
  std::string error;
  // No network set-up of its own (a container may not allow it) and the storage driver that
  // needs no kernel support.
  if (!engine_.start({"/usr/sbin/dockerd", "--host", engineHost(), "--data-root",
                      root + "/engine-data", "--exec-root", root + "/engine-exec", "--pidfile",
                      root + "/engine.pid", "--storage-driver=vfs", "--iptables=false",
                      "--ip6tables=false", "--bridge=none", "--log-level=warn"},
                     log, &error)) {
    failure_ = "the container engine could not be started: " + error;
    return false;
  }
  // Polls for up to 120 s until the engine's /_ping answers 200 over its socket.
  const bool up = waitFor(engine_, 120s, [&] { return engine("GET", "/_ping").first == 200; });
  if (!up) {
    failure_ = "the container engine did not come up; its log ends:\n" + logTail(log);
    return false;
  }
  return true;
}

bool LocalServices::startRegistry() {
  const std::string root = folder_.path();
  const std::string passwords = root + "/registry.htpasswd";
  // -B hashes with bcrypt, -c creates the file, and -i reads the password from standard input, so
  // it never appears in the argument list.
  const auto made = runProcess({"/usr/bin/htpasswd", "-B", "-i", "-c", passwords, kRegistryUser},
                               {.input = kRegistryPassword});
  if (made.status != 0) {
    failure_ = "htpasswd failed (apache2-utils installed?): " + made.err;
    return false;
  }
  // Port 0: the registry takes a free port itself and names it in its log (at level info).
  // A port found free here and bound there later could be taken by another program between.
  const std::string config = root + "/registry.yml";
  std::ofstream(config) << "version: 0.1\n"
                        << "log:\n  level: info\n"
                        << "storage:\n  filesystem:\n    rootdirectory: " << root
                        << "/registry-data\n"
                        << "http:\n  addr: 127.0.0.1:0\n"
                        << "auth:\n  htpasswd:\n    realm: plyx-tests\n    path: " << passwords
                        << "\n";
  const std::string log = root + "/registry.log";
  std::string error;
  if (!registry_.start({"/usr/bin/docker-registry", "serve", config}, log, &error)) {
    failure_ = "the registry could not be started: " + error;
    return false;
  }
  const bool up = waitFor(registry_, 60s, [&] {
    const std::optional<int> port = boundPort(log);
    if (!port) return false;
    registryHost_ = "127.0.0.1:" + std::to_string(*port);
    // The port is read again on every poll. A 401 to the unauthenticated /v2/ call shows the
    // registry answers with its password check on.
    return exchange("GET", "http://" + registryHost_ + "/v2/", "", "", {}).first == 401;
  });
  if (!up) failure_ = "the registry did not come up; its log ends:\n" + logTail(log);
  return up;
}

std::pair<long, std::string> LocalServices::engine(const std::string& method,
                                                   const std::string& path,
                                                   const std::string& body) const {
  // The host localhost only fills the Host header. An empty Expect header stops libcurl from
  // waiting for 100 Continue before it sends a large body.
  return exchange(method, "http://localhost" + path, engineSocket(), body,
                  {"Content-Type: application/x-tar", "Expect:"});
}

std::pair<long, std::string> LocalServices::registry(const std::string& path,
                                                     const std::string& accept) const {
  std::vector<std::string> headers;
  if (!accept.empty()) headers.push_back("Accept: " + accept);
  return exchange("GET", "http://" + registryHost_ + path, "", "", headers,
                  std::string(kRegistryUser) + ":" + kRegistryPassword);
}

bool LocalServices::hasImage(const std::string& name) const {
  return engine("GET", "/v1.41/images/" + name + "/json").first == 200;
}

std::string LocalServices::importImage(const std::string& name, const std::string& content) const {
  TempDir files;
  fs::create_directories(files.path() + "/root");
  std::ofstream(files.path() + "/root/hello.txt") << content;
  const std::string tar = files.path() + "/layer.tar";
  // A tar of a single hello.txt holding the content becomes the image's only layer.
  runProcess({"/bin/tar", "-C", files.path() + "/root", "-cf", tar, "."});
  const auto colon = name.rfind(':');
  const auto [status, body] =
      engine("POST",
             "/v1.41/images/create?fromSrc=-&repo=" + name.substr(0, colon) +
                 "&tag=" + name.substr(colon + 1),
             readFileText(tar));
  return status == 200 ? "" : "import of " + name + " failed: " + body;
}

}  // namespace plyx::test
