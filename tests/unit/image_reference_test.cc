/*
 * Checks the two reference parsers by what they return. parseRepoInfo splits the project form at
 * the first slash and then at the first colon, and uses the given current project when there is no
 * slash. parseRepoImageInfo keeps every slash in the image name and splits only at the first
 * colon.
 */
#include "platform/image/image_reference.h"

#include <gtest/gtest.h>

namespace plyx::platform {
namespace {

// One row per reference text; when parsed is false, the three names are not compared.
struct ReferenceCase {
  const char* text;
  bool parsed;
  const char* project;
  const char* image;
  const char* tag;
};

TEST(ImageReferenceTest, ProjectFormSplitsAtFirstSlashThenFirstColon) {
  const ReferenceCase cases[] = {
      {"proj/img:1.0", true, "proj", "img", "1.0"},
      {"img:1.0", true, "current", "img", "1.0"},
      {"proj/ns/img:1:2", true, "proj", "ns/img", "1:2"},
      {"proj/img", false, "", "", ""},
      {"img", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reference = parseRepoInfo(c.text, "current");
    ASSERT_EQ(reference.has_value(), c.parsed);
    if (!reference) continue;
    EXPECT_EQ(reference->projectName, c.project);
    EXPECT_EQ(reference->imageName, c.image);
    EXPECT_EQ(reference->tag, c.tag);
  }
}

TEST(ImageReferenceTest, LocalFormKeepsSlashesInTheName) {
  const auto reference = parseRepoImageInfo("a/b:c:d");
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->imageName, "a/b");
  EXPECT_EQ(reference->tag, "c:d");
  EXPECT_FALSE(parseRepoImageInfo("nocolon"));
}

}  // namespace
}  // namespace plyx::platform
