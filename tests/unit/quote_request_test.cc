// The reference request of import data: sources split first, each project name looked up
// once, storage designations taken as they are, and one project per batch.
#include "platform/data_import/quote_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/errors.h"

namespace plyx::platform {
namespace {

using ::testing::ElementsAreArray;

struct QuoteCase {
  const char* name;
  std::vector<std::string> sources;
  std::vector<std::string> lookups;  ///< the names looked up, in order
  std::string projectId;
  std::vector<std::string> subPaths;
  std::string error;  ///< empty when the request is made
};

TEST(QuoteRequest, LooksEachNameUpOnceAndKeepsOneProjectPerBatch) {
  const QuoteCase cases[] = {
      {"one project",
       {"genomics:/ref", "genomics:/db/x"},
       {"genomics"},
       "id-genomics",
       {"ref", "db/x"},
       ""},
      {"storage designation",
       {"QARN:bucket:/c", "QARN:bucket:/d"},
       {},
       "QARN:bucket",
       {"c", "d"},
       ""},
      {"two projects",
       {"genomics:/a", "基因组:/b", "genomics:/c"},
       {"genomics", "基因组"},
       "",
       {},
       "only data of the same project can be referenced in batches. "},
      {"a project and a bucket",
       {"QARNFS:fs:/a", "genomics:/b"},
       {"genomics"},
       "",
       {},
       "only data of the same project can be referenced in batches. "},
      // Every source is split before anything is looked up.
      {"malformed source",
       {"genomics:/a", "genomics:/b:/c"},
       {},
       "",
       {},
       "spilt list not equal 2, invalid quote data:genomics:/b:/c "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lookups;
    const auto lookup = [&](const std::string& name) {
      lookups.push_back(name);
      return "id-" + name;
    };
    try {
      const auto request = quoteRequest(c.sources, lookup);
      EXPECT_EQ(c.error, "");
      EXPECT_EQ(request.QuoteProjectId, c.projectId);
      EXPECT_THAT(request.SubPaths, ElementsAreArray(c.subPaths));
    } catch (const runtime::CommandError& e) {
      EXPECT_EQ(e.what(), c.error);
    }
    EXPECT_THAT(lookups, ElementsAreArray(c.lookups));
  }
}

// A failed lookup ends the request as it fails, before the same-project rule.
TEST(QuoteRequest, AFailedLookupComesBeforeTheSameProjectRule) {
  std::vector<std::string> lookups;
  const auto lookup = [&](const std::string& name) -> std::string {
    lookups.push_back(name);
    if (name == "nobody") throw runtime::CommandError("no project nobody");
    return "id-" + name;
  };
  try {
    quoteRequest({"genomics:/a", "nobody:/b", "other:/c"}, lookup);
    ADD_FAILURE() << "the request was made";
  } catch (const runtime::CommandError& e) {
    EXPECT_STREQ(e.what(), "no project nobody");
  }
  EXPECT_THAT(lookups, ElementsAreArray({"genomics", "nobody"}));
}

}  // namespace
}  // namespace plyx::platform
