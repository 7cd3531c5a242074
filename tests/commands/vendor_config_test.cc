// get vendor-config / edit vendor-config against the platform emulator: the saved logo file
// (name, content, mode), names and types that are refused, and the multipart upload.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "admin_fixture.h"
#include "emulator/http.h"
#include "util/json_text.h"

namespace plyx::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// The explicit length of 26 keeps the zero bytes inside the literal, which would otherwise end the
// string at the first one. A logo of kPngBase64 is expected to be saved as exactly these bytes, so
// the two constants must change together.
const std::string kPng("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR-plyx-test", 26);
const std::string kPngBase64 = "iVBORw0KGgoAAAANSUhEUi1wbHl4LXRlc3Q=";
// As with kPng, the length of 15 keeps the embedded zero bytes. kJpegBase64 must stay the Base64
// text of these bytes, because saved and uploaded logos are compared against both.
const std::string kJpeg("\xff\xd8\xff\xe0\x00\x10JFIF-plyx", 15);
const std::string kJpegBase64 = "/9j/4AAQSkZJRi1wbHl4";

// Parent folders are created first so that cases can place files under pics/ or under a.png/,
// which turns a.png into a directory.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The 07777 mask keeps only the permission bits, so a regular file with rw-r--r-- compares equal
// to 0644. A path that stat cannot read gives 0, which no expected mode matches.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A unix socket bound at `path`; the name stays when the socket is closed.
void placeSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path has a fixed size, and a longer path would be cut short. The assert stops the test
  // instead of letting it bind a different name.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // Binding creates the socket file at the path. Closing the descriptor leaves that file in place,
  // and the edit test needs it there.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting makes the ElementsAre and IsEmpty checks independent of the order in which the
  // directory is listed.
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh temporary folder. The tests run plyx inside it, because get writes the
// logo into the working folder and edit resolves relative -l paths against it.
class VendorConfigTest : public AdminTest {
 protected:
  void seedVendor(const std::string& name, const std::string& logo) {
    // The stored vendor config is replaced whole, so each case starts from exactly this name and
    // logo.
    seed("vendor_config", {{"name", name}, {"logo", logo}});
  }

  // This helper runs plyx in-process, while runProgramIn runs the built program. Both set the
  // working folder.
  RunResult runIn(const fs::path& cwd, const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = cwd.string();
    return run(args, options);
  }

  RunResult runProgramIn(const fs::path& cwd, const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = cwd.string();
    return runProgram(args, options);
  }

  // What the platform now keeps, read past the client.
  nlohmann::json vendorOnPlatform() {
    // The read goes straight to the emulator over TLS with a token it issues for u-alice. The
    // check therefore does not depend on plyx's own get command.
    httplib::SSLClient client("127.0.0.1", platform->port());
    client.set_ca_cert_path(platform->caCertPath().c_str());
    const auto answer = client.Get(systemPath("/vendor-config").c_str(),
                                   {{"X-Auth-Token", platform->issueToken("u-alice")}});
    EXPECT_TRUE(answer);
    // A failed request has already been reported by the line above. It gives null here, which
    // equals no expected value.
    return answer ? plyx::util::parseJson(answer->body) : nlohmann::json();
  }

  const std::string vendorPath = systemPath("/vendor-config");
  TempDir work;
  // The path is resolved through any symlinks so that it matches the full paths that plyx prints.
  const fs::path folder = fs::canonical(work.path());
};

TEST_F(VendorConfigTest, GetSavesTheLogoAsNameDotTypeInTheWorkingFolder) {
  struct Case {
    std::string name;
    std::string logo;
    std::string file;
    std::string bytes;
  };
  // The file name is the vendor name plus the type from the data address, with its case kept.
  // Blanks after "data:" are accepted, and an empty Base64 part gives an empty file.
  const Case cases[] = {
      {"Acme", "data:image/png;base64," + kPngBase64, "Acme.png", kPng},
      {"Acme Corp", "data: \timage/jpeg;base64," + kJpegBase64, "Acme Corp.jpeg", kJpeg},
      {"Acme", "data:image/PNG;base64," + kPngBase64, "Acme.PNG", kPng},
      {"厂商", "data:image/webp;base64,", "厂商.webp", ""},
  };
  for (const auto& c : cases) {
    // A fresh folder per case lets filesIn see only that case's picture.
    TempDir cwd;
    const fs::path here = fs::canonical(cwd.path());
    seedVendor(c.name, c.logo);
    const auto result = runProgramIn(here, {"get", "vc"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "the vendor name is " + c.name + ", and download the logo picture to " +
                              (here / c.file).string() + " successfully!\n");
    EXPECT_THAT(filesIn(here), ::testing::ElementsAre(c.file));
    EXPECT_EQ(readFileText((here / c.file).string()), c.bytes) << c.file;
    // Every saved picture must be rw-r--r--, whatever mode a file at that name had before.
    EXPECT_EQ(modeOf(here / c.file), 0644u) << c.file;
  }
}

TEST_F(VendorConfigTest, GetReplacesAnExistingFileWithAPlainPicture) {
  // An executable file already sits at the target name. Both its content and its mode 0755 must be
  // replaced, not kept.
  writeFile(folder / "Acme.png", "#!/bin/sh\necho hi\n");
  fs::permissions(folder / "Acme.png", fs::perms(0755));
  seedVendor("Acme", "data:image/png;base64," + kPngBase64);
  const auto result = runIn(folder, {"get", "vendor-config"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readFileText((folder / "Acme.png").string()), kPng);
  EXPECT_EQ(modeOf(folder / "Acme.png"), 0644u);
  // Only the picture is left, so the replacement leaves no second file behind.
  EXPECT_THAT(filesIn(folder), ::testing::ElementsAre("Acme.png"));
}

TEST_F(VendorConfigTest, GetRefusesNamesAndLogosThatWouldNotGiveAPictureHere) {
  const std::string png = "data:image/png;base64," + kPngBase64;
  struct Case {
    std::string name;
    std::string logo;
    std::string err;
  };
  // Names with a slash, dot names, and a name with an embedded zero byte are refused. The type
  // must be one of the listed six, svg+xml does not count as an image data address, and Base64
  // text is checked for its length and characters.
  const Case cases[] = {
      {"../evil", png,
       "Error: the vendor name ../evil cannot be used as a file name in the current folder\n"},
      {"a/b", png,
       "Error: the vendor name a/b cannot be used as a file name in the current folder\n"},
      {"..", png,
       "Error: the vendor name .. cannot be used as a file name in the current folder\n"},
      {".", png, "Error: the vendor name . cannot be used as a file name in the current folder\n"},
      {std::string("run\0.sh", 7), png,
       std::string("Error: the vendor name run") + '\0' +
           ".sh cannot be used as a file name in the current folder\n"},
      {"run", "data:image/sh;base64," + kPngBase64,
       "Error: the vendor logo picture type sh is not supported, only png, jpeg, jpg, gif, bmp "
       "or webp pictures can be saved\n"},
      {"run", "data:image/svg+xml;base64," + kPngBase64,
       "Error: the vendor logo picture is not an image data address\n"},
      {"Acme", "", "Error: the vendor logo picture is not an image data address\n"},
      {"Acme", " data:image/png;base64," + kPngBase64,
       "Error: the vendor logo picture is not an image data address\n"},
      {"Acme", "data:image/png;base64,abc",
       "Error: base64 decoding vendor logo picture failed, illegal base64 data: length 3 is not a "
       "multiple of 4\n"},
      {"Acme", "data:image/png;base64,ab*=",
       "Error: base64 decoding vendor logo picture failed, illegal base64 data at input byte 2\n"},
  };
  for (const auto& c : cases) {
    seedVendor(c.name, c.logo);
    const auto result = runIn(folder, {"get", "vc"});
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.out, "") << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(filesIn(folder), IsEmpty()) << c.err;
    // The ../evil case must not write a file in the parent folder either.
    EXPECT_THAT(filesIn(folder.parent_path()), ::testing::Not(::testing::Contains("evil.png")));
  }
}

TEST_F(VendorConfigTest, GetShowsPlatformFailures) {
  // The last argument limits the fault to one answer, so the next call meets the next fault.
  platform->failRoute("GET", vendorPath, 500, R"({"error_msg":"boom"})", 1);
  const auto refused = runIn(folder, {"get", "vc"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "Error: get vendor config failed, error code is 500, response body is {\n"
            "\t\"error_msg\": \"boom\"\n}\n");
  // A 200 answer whose logo is a number fails while the answer is being read, before anything is
  // saved.
  platform->failRoute("GET", vendorPath, 200, R"({"logo":1})", 1);
  const auto garbled = runIn(folder, {"get", "vc"});
  EXPECT_EQ(garbled.err,
            "Error: unmarshal vendor config response failed, [json.exception.type_error.302] type "
            "must be string, but is number\n");
  // No count is given here, so the route stays dropped for every attempt.
  platform->dropRoute("GET", vendorPath);
  const auto dropped = runIn(folder, {"get", "vc"});
  EXPECT_THAT(dropped.err, StartsWith("Error: get vendor config failed, error is send request "
                                      "failed "));
  // None of the three failures leaves a file behind.
  EXPECT_THAT(filesIn(folder), IsEmpty());
}

TEST_F(VendorConfigTest, EditUploadsThePictureAndKeepsOrChangesTheName) {
  seedVendor("Acme", "data:image/png;base64," + kPngBase64);
  writeFile(folder / "logo.PNG", kPng);
  writeFile(folder / "pics" / "a.jpg", kJpeg);
  writeFile(folder / "b.JPG", kJpeg);
  struct Case {
    std::vector<std::string> args;
    std::string name;
    std::string logo;
    std::string fileName;
  };
  // The cases share the platform's state in order. The third passes -n "" and expects NewCo, the
  // name the second case set. logo_file_name keeps the -l argument exactly as typed, whether
  // relative or absolute.
  const Case cases[] = {
      {{"edit", "vc", "-l", "pics/a.jpg"},
       "Acme",
       "data:image/jpeg;base64," + kJpegBase64,
       "pics/a.jpg"},
      {{"edit", "vendor-config", "--logo", "logo.PNG", "-n", "NewCo"},
       "NewCo",
       "data:image/png;base64," + kPngBase64,
       "logo.PNG"},
      {{"edit", "vc", "-l", (folder / "b.JPG").string(), "-n", ""},
       "NewCo",
       "data:image/jpeg;base64," + kJpegBase64,
       (folder / "b.JPG").string()},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = runIn(folder, c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "set vendor config successfully!\n");
    const auto sent = requestsTo("PUT", vendorPath);
    ASSERT_THAT(sent, SizeIs(1));
    const std::string contentType = sent[0].header("Content-Type");
    // The boundary must be exactly 60 lowercase hexadecimal digits.
    ASSERT_TRUE(
        std::regex_match(contentType, std::regex("multipart/form-data; boundary=[0-9a-f]{60}")))
        << contentType;
    // The server parses the form (its recorder keeps no raw multipart body): the part's
    // content type shows in the data address, its bytes in the Base64 text.
    EXPECT_EQ(vendorOnPlatform(),
              (nlohmann::json{{"name", c.name}, {"logo", c.logo}, {"logo_file_name", c.fileName}}));
  }
  // The picture comes back as it went up.
  const auto saved = runIn(folder, {"get", "vc"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  // The last edit stored jpeg data under the name NewCo, so get writes NewCo.jpeg with the JPEG
  // bytes unchanged.
  EXPECT_EQ(readFileText((folder / "NewCo.jpeg").string()), kJpeg);
}

TEST_F(VendorConfigTest, EditRefusesUnsuitablePicturesWithoutSendingThem) {
  seedVendor("Acme", "data:image/png;base64," + kPngBase64);
  writeFile(folder / "logo.jpeg", kJpeg);
  writeFile(folder / "logo.Png", kPng);
  writeFile(folder / "noext", kPng);
  writeFile(folder / "a.png" / "inner", kPng);
  struct Case {
    std::string logo;
    std::string err;
  };
  // Only the extensions jpg and png pass, in all lower or all upper case. .jpeg, .Png, no
  // extension, and a path through a directory called a.png are refused. A directory, a missing
  // file, and an empty path each fail with their own message.
  const Case cases[] = {
      {"logo.jpeg", "Error: only JPG or PNG files can be upload\n"},
      {"logo.Png", "Error: only JPG or PNG files can be upload\n"},
      {"noext", "Error: only JPG or PNG files can be upload\n"},
      {"a.png/inner", "Error: only JPG or PNG files can be upload\n"},
      {"a.png", "Error: the a.png is not a picture file\n"},
      {"missing.png",
       "Error: set vendor config failed, stat missing.png: No such file or directory\n"},
      {"", "Error: set vendor config failed, error is open : No such file or directory\n"},
  };
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = runIn(folder, {"edit", "vc", "-l", c.logo});
    EXPECT_EQ(result.status, 1) << c.logo;
    EXPECT_EQ(result.out, "") << c.logo;
    EXPECT_EQ(result.err, c.err);
    // Neither the PUT nor the read of the current config goes out, so these checks run before any
    // request.
    EXPECT_THAT(requestsTo("PUT", vendorPath), IsEmpty()) << c.logo;
    EXPECT_THAT(requestsTo("GET", vendorPath), IsEmpty()) << c.logo;
  }
  const auto noLogo = runIn(folder, {"edit", "vc", "-n", "X"});
  EXPECT_EQ(noLogo.status, 1);
  // The -n flag alone is refused because -l is required.
  EXPECT_THAT(noLogo.err, StartsWith("Error: required flag(s) \"logo\" not set"));
}

TEST_F(VendorConfigTest, EditOfAnUnreadablePictureSendsNothing) {
  struct Case {
    std::string logo;
    std::string err;
  };
  // A socket cannot be opened as a file, by root neither.
  placeSocket(folder / "socket.png");
  std::vector<Case> cases = {
      {"socket.png",
       "Error: set vendor config failed, error is open socket.png: No such device or address\n"}};
  // The locked-file case is added only for users other than root.
  if (geteuid() != 0) {  // file permissions do not bind the superuser
    writeFile(folder / "locked.png", kPng);
    fs::permissions(folder / "locked.png", fs::perms::none);
    cases.push_back(
        {"locked.png",
         "Error: set vendor config failed, error is open locked.png: Permission denied\n"});
  }
  for (const auto& c : cases) {
    platform->clearRequests();
    const auto result = runIn(folder, {"edit", "vc", "-l", c.logo});
    EXPECT_EQ(result.status, 1) << c.logo;
    EXPECT_EQ(result.err, c.err);
    // The platform saw no request at all, not even the read of the current config.
    EXPECT_THAT(platform->requests(), IsEmpty()) << c.logo;
  }
}

TEST_F(VendorConfigTest, EditShowsPlatformFailures) {
  seedVendor("Acme", "data:image/png;base64," + kPngBase64);
  // The file carries a .png name but not PNG bytes. The client accepts it by extension, and the
  // 400 comes from the platform.
  writeFile(folder / "fake.png", "GIF89a not a png");
  writeFile(folder / "logo.png", kPng);

  const auto rejected = runIn(folder, {"edit", "vc", "-l", "fake.png"});
  EXPECT_EQ(rejected.status, 1);
  EXPECT_EQ(rejected.err,
            "Error: set vendor config failed, error code is 400, response body is {\n"
            "\t\"error_code\": \"KS.0400\",\n"
            "\t\"error_msg\": \"the logo is not a image/png picture of at most 2 MB\"\n}\n");

  platform->clearRequests();
  // If the count were lower than the number of read attempts, a retry would succeed and the PUT
  // would be sent.
  platform->failRoute("GET", vendorPath, 503, "down", 3);  // every attempt of the read
  // Edit reads the current config before the upload. A failed read ends the run with that read's
  // error, and nothing is uploaded.
  const auto noCurrent = runIn(folder, {"edit", "vc", "-l", "logo.png", "-n", "NewCo"});
  EXPECT_EQ(noCurrent.status, 1);
  EXPECT_EQ(noCurrent.err,
            "Error: get vendor config failed, error code is 503, response body is down\n");
  EXPECT_THAT(requestsTo("PUT", vendorPath), IsEmpty());

  // Every time: the client may retry a request that died on a reused connection.
  platform->dropRoute("PUT", vendorPath);
  const auto dropped = runIn(folder, {"edit", "vc", "-l", "logo.png"});
  EXPECT_EQ(dropped.status, 1);
  EXPECT_THAT(dropped.err, StartsWith("Error: set vendor config failed, error is send request "
                                      "failed "));
}

}  // namespace
}  // namespace plyx::test
