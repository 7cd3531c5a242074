/*
 * Checks the builders of notebook requests. It covers flavor strings turned into JSON bodies,
 * counting storage paths against a project, reading image names, and adding a token to an address.
 * flavorJson chains getFlavor, encodeRecord and requestBody, so the cases compare the final body
 * text.
 */
#include "platform/notebook/notebook_request.h"

#include <gtest/gtest.h>

#include "platform/notebook/notebook_address.h"
#include "platform/record.h"
#include "platform/request_body.h"
#include "runtime/errors.h"

namespace plyx::platform {
namespace {

std::string flavorJson(const std::string& flavor) {
  return requestBody(encodeRecord(getFlavor(flavor)));
}

// The form is cpu:gpu:memory, optionally followed by a cpu type and then a gpu type, with "X86"
// and "" as defaults. Numbers print in shortest form: "1." gives 1 and "2.250" gives 2.25.
// 9007199254740993 has no exact double, so it comes out as 9007199254740992.
TEST(GetFlavor, WritesNumbersInTheShortestExactForm) {
  struct Case {
    std::string flavor;
    std::string json;
  };
  const Case cases[] = {
      {"1:0:2", R"({"cpu":1,"gpu":0,"memory":2,"gpu_type":"","cpu_type":"X86"})"},
      {"0.5:1.:2.250", R"({"cpu":0.5,"gpu":1,"memory":2.25,"gpu_type":"","cpu_type":"X86"})"},
      {"0.1:.5:1024:ARM", R"({"cpu":0.1,"gpu":0.5,"memory":1024,"gpu_type":"","cpu_type":"ARM"})"},
      {"3:1:0.3:ARM:Zel5", R"({"cpu":3,"gpu":1,"memory":0.3,"gpu_type":"Zel5","cpu_type":"ARM"})"},
      {"9007199254740993:0:0.30000000000000004",
       R"({"cpu":9007199254740992,"gpu":0,"memory":0.30000000000000004,"gpu_type":"",)"
       R"("cpu_type":"X86"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(flavorJson(c.flavor), c.json) << c.flavor;
}

TEST(GetFlavor, RefusesWhatDoesNotRead) {
  // The cases refuse fewer than three numbers, an empty last part, a lowercase or unknown cpu
  // type, a sign, an exponent and a lone "." for a number. They also refuse a gpu type after X86,
  // while one after ARM is accepted above.
  for (const char* flavor : {"1:0", "1:0:2:", "a:0:2", "1:0:2:x86", "1:0:2:Zel5", "1:0:2:ARM:gpu",
                             "1..0:0:2", ".:0:2", "1:0:2:X86:Zel5", "-1:0:2", "1e3:0:2"}) {
    EXPECT_THROW(getFlavor(flavor), runtime::CommandError) << flavor;
  }
}

TEST(GetStorageCount, CountsCurrentProjectFoldersAndReferences) {
  struct Case {
    std::string paths;
    int current;
    int references;
  };
  // For the project "genomics", a path with no colon or with a "genomics:" prefix counts as the
  // current project. Any other prefix, an empty one (":x") included, counts as a reference. Empty
  // pieces count as neither.
  const Case cases[] = {
      {"x", 1, 0},  {"genomics:/x", 1, 0}, {"genomics2:/x;other:y", 0, 2},
      {";;", 0, 0}, {"a:b:c;x;", 1, 1},    {":x", 0, 1},
  };
  for (const auto& c : cases) {
    const auto count = getStorageCount("genomics", getStorages(c.paths));
    EXPECT_EQ(count.currentProject, c.current) << c.paths;
    EXPECT_EQ(count.references, c.references) << c.paths;
  }
  // Unlike getSplitList, getStorages keeps empty pieces: "a;;b;" gives four.
  EXPECT_EQ(getStorages("a;;b;").size(), 4u);
}

TEST(GetNotebookImage, SplitsCatalogueImagesAtTheFirstSlashAndColon) {
  // The first "/" ends the project, and the first ":" after it ends the name:
  // "proj/tools/bwa:1.0:rc" gives "tools/bwa" and "1.0:rc". A bare profile such as "PY3" becomes a
  // SYSTEM image.
  const auto image = getNotebookImage("proj/tools/bwa:1.0:rc", "genomics");
  EXPECT_EQ(image.ImageType, "CUSTOMER");
  EXPECT_EQ(image.Info.SourceProjectName, "proj");
  EXPECT_EQ(image.Info.ImageName, "tools/bwa");
  EXPECT_EQ(image.Info.ImageTag, "1.0:rc");
  EXPECT_EQ(requestBody(encodeRecord(getNotebookImage("PY3", "g"))),
            R"({"image_type":"SYSTEM","image_info":{"profile":"PY3"}})");
  for (const char* bad : {"py3", "PY3 ", "bwa:1", "p/bwa", "/bwa:1", "p/:1", "p/bwa:"}) {
    EXPECT_THROW(getNotebookImage(bad, "g"), runtime::CommandError) << bad;
  }
}

TEST(NotebookAddressWithToken, JoinsTheTokenAsAQueryValue) {
  struct Case {
    std::string url;
    std::string address;
  };
  const Case cases[] = {
      {"https://h/lab", "https://h/lab?token=a%2Fb%2B%26%3D%20c"},
      {"https://h/lab?x=1", "https://h/lab?x=1&token=a%2Fb%2B%26%3D%20c"},
      {"https://h/lab?", "https://h/lab?token=a%2Fb%2B%26%3D%20c"},
      {"https://h/lab?x=1&", "https://h/lab?x=1&token=a%2Fb%2B%26%3D%20c"},
      {"https://h/lab#tree", "https://h/lab?token=a%2Fb%2B%26%3D%20c#tree"},
      {"https://h/lab?x=1#t?y", "https://h/lab?x=1&token=a%2Fb%2B%26%3D%20c#t?y"},
  };
  // The token is percent-encoded and placed before any "#" fragment, joined with "?" or "&". A
  // trailing "?" or "&" is reused, and a "?" inside the fragment is left to the fragment.
  for (const auto& c : cases) EXPECT_EQ(notebookAddressWithToken(c.url, "a/b+&= c"), c.address);
}

}  // namespace
}  // namespace plyx::platform
