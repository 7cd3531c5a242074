#include "platform/record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/label/label_records.h"
#include "platform/member/member_records.h"
#include "platform/output/record_json_writer.h"
#include "platform/performance_resource/performance_resource_records.h"
#include "platform/project/project_change_records.h"
#include "platform/project/project_records.h"
#include "platform/request_body.h"
#include "util/json_text.h"

namespace plyx::platform {
namespace {

struct Part {
  std::string Code;
  std::int32_t Size = 7;

  bool operator==(const Part&) const = default;
  static constexpr auto fields = FieldTable{field("code", &Part::Code), field("size", &Part::Size)};
};

struct Sample {
  std::string Name = "unnamed";
  std::int32_t Count = 5;
  bool Enabled = false;
  double Ratio = 0;
  Part Detail;
  std::vector<Part> Parts;
  std::vector<std::string> Tags;
  std::optional<std::string> Note;

  bool operator==(const Sample&) const = default;
  static constexpr auto fields = FieldTable{
      field("name", &Sample::Name),       field("count", &Sample::Count),
      field("enabled", &Sample::Enabled), field("ratio", &Sample::Ratio),
      field("detail", &Sample::Detail),   field("parts", &Sample::Parts),
      field("tags", &Sample::Tags),       field("note", &Sample::Note),
  };
};

Sample decoded(const std::string& json) {
  Sample sample;
  decodeRecord(plyx::util::parseJson(json), sample);
  return sample;
}

TEST(DecodeRecord, FillsMembersByKeyAndKeepsDefaultsForAbsentKeysAndNulls) {
  struct Case {
    std::string json;
    Sample expected;
  };
  const Case cases[] = {
      {"{}", {}},
      {"null", {}},
      {R"({"name":null,"count":null,"detail":null,"parts":null,"note":null})", {}},
      {R"({"unknown":[1,{"x":2}],"NAME":"upper case is another key"})", {}},
      {R"({"name":"a","count":-3,"enabled":true,"ratio":0.25,"tags":["x","y"],"note":"n"})",
       {.Name = "a", .Count = -3, .Enabled = true, .Ratio = 0.25, .Tags = {"x", "y"}, .Note = "n"}},
      {R"({"ratio":2})", {.Ratio = 2}},
      // Nested records keep their own defaults for what the answer leaves out.
      {R"({"detail":{"code":"c"},"parts":[{"size":1},{},null,{"code":"d","size":null}]})",
       {.Detail = {"c", 7}, .Parts = {{"", 1}, {"", 7}, {"", 7}, {"d", 7}}}},
      {R"({"tags":["a",null,"b"]})", {.Tags = {"a", "", "b"}}},
      {R"({"parts":[]})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.json), c.expected) << c.json;
}

TEST(DecodeRecord, AValueOfTheWrongTypeIsAnError) {
  const char* cases[] = {
      R"({"name":1})",         R"({"name":true})",  R"({"count":"5"})",          R"({"enabled":1})",
      R"({"enabled":"true"})", R"({"detail":"x"})", R"({"detail":[]})",          R"({"parts":{}})",
      R"({"parts":["x"]})",    R"({"tags":"x"})",   R"({"tags":[1]})",           R"({"note":{}})",
      R"([{"name":"a"}])",     R"("text")",         R"({"parts":[{"code":5}]})",
  };
  for (const char* json : cases) {
    EXPECT_THROW(decoded(json), nlohmann::json::exception) << json;
  }
  try {
    decoded(R"({"detail":"x"})");
  } catch (const nlohmann::json::exception& e) {
    EXPECT_STREQ(e.what(), "[json.exception.type_error.302] type must be object, but is string");
  }
}

// Decoding from text drops each list element's JSON once its record is made; the outcome
// must be exactly that of decoding the whole document.
TEST(DecodeRecordText, GivesWhatTheWholeDocumentGives) {
  const char* cases[] = {
      "{}",
      "null",
      " {\"parts\":[]} ",
      R"({"name":"a","parts":[{"code":"x","size":1},null,{},{"size":null}],"tags":["t"]})",
      R"({"parts":[{"code":"first"}],"name":"b","parts":[{"code":"second"},{"code":"third"}]})",
      R"({"parts":[{"code":"dropped"}],"parts":null})",
      R"({"detail":{"code":"c","size":2},"unknown":[{"parts":[{"code":"inner"}]}]})",
      R"({"parts":[{"code":"a"},1]})",
      R"({"parts":[{"code":5}]})",
      R"({"parts":[[{"code":"a"}]]})",
      R"({"parts":{"code":"a"}})",
      R"([{"name":"a"}])",
      R"("text")",
      R"({"parts":[{"code":"a"})",
      "",
      R"({"parts":[{"code":"a"}]} trailing)",
  };
  // The record, or the error's text.
  const auto outcome = [](auto decode) -> std::variant<Sample, std::string> {
    try {
      return decode();
    } catch (const nlohmann::json::exception& e) {
      return std::string(e.what());
    }
  };
  for (const char* json : cases) {
    const auto whole = outcome([&] { return decoded(json); });
    EXPECT_EQ(
        outcome([&] { return decodeRecordText<PlatformDecoding, Sample>(std::string_view(json)); }),
        whole)
        << json;
    EXPECT_EQ(
        outcome([&] { return decodeRecordText<PlatformDecoding, Sample>(std::string(json)); }),
        whole)
        << json;
  }
}

// A long answer is consumed as it is decoded, and each list is given its room at once (one
// count ahead), also when its elements hold lists of their own or it is given twice.
TEST(DecodeRecordText, ALongTextConsumedWhileDecodedGivesTheSameRecord) {
  std::string json = R"({"name":"long","parts":[{"code":"a","x":[1,[2]]},{},null)";
  while (json.size() < 3 * util::PageReleasingReader::kReleaseStep) {
    json += R"(,{"code":"part with a longer code","size":3,"tags":["x"]})";
  }
  json += R"(],"tags":["t"]})";
  const Sample whole = decoded(json);
  const Sample consumed = decodeRecordText<PlatformDecoding, Sample>(std::string(json));
  EXPECT_EQ(consumed, whole);
  EXPECT_EQ(consumed.Parts.capacity(), consumed.Parts.size());
  EXPECT_GT(consumed.Parts.size(), 50000u);
}

TEST(PageReleasingReader, YieldsEveryByteAndGivesBackPagesAlreadyRead) {
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{100}, 5 * util::PageReleasingReader::kReleaseStep + 123}) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    util::PageReleasingReader reader{std::string(text)};
    std::string read;
    read.reserve(size);
    for (auto at = reader.begin(); at != reader.end(); ++at) read.push_back(*at);
    EXPECT_EQ(read, text) << size;
    if (size > 2 * util::PageReleasingReader::kReleaseStep) {
      EXPECT_GE(reader.releasedBytes(), 3 * util::PageReleasingReader::kReleaseStep) << size;
    } else {
      EXPECT_EQ(reader.releasedBytes(), 0u) << size;
    }
  }
}

TEST(DecodeRecord, PlatformRecordsDecodeThroughGet) {
  const auto list = plyx::util::parseJson(R"({"count":2,"projects":[
      {"name":"p","id":"1","creator":"alice","size":12,"delete_time":"t"},{"role":"Viewer"}]})")
                        .get<ProjectListResponse>();
  EXPECT_EQ(list.Count, 2);
  ASSERT_EQ(list.List.size(), 2u);
  EXPECT_EQ(list.List[0].ProjectName, "p");
  EXPECT_EQ(list.List[0].Owner, "alice");
  EXPECT_EQ(list.List[0].Size, 12);
  EXPECT_EQ(list.List[0].ToBeDeletedTime, "t");
  EXPECT_EQ(list.List[1].Role, "Viewer");
  EXPECT_THROW(plyx::util::parseJson(R"({"count":"2"})").get<ProjectListResponse>(),
               nlohmann::json::exception);
}

// A number past 64 bits arrives as a floating-point one; converting it to an integer field
// would be undefined, so it is refused as an undecodable answer. Whole numbers written with
// a fraction part still decode as before.
TEST(DecodeRecord, RefusesNumbersBeyondTheFieldsRange) {
  for (const char* text :
       {R"({"count":1.8e20})", R"({"count":-1e300})", R"({"projects":[{"size":9.3e18}]})"}) {
    EXPECT_THROW(plyx::util::parseJson(text).get<ProjectListResponse>(), nlohmann::json::exception)
        << text;
  }
  EXPECT_EQ(plyx::util::parseJson(R"({"count":3.0})").get<ProjectListResponse>().Count, 3);
}

TEST(EncodeRecord, WritesEveryFieldInTableOrder) {
  const Sample sample{.Name = "n", .Parts = {{"a", 1}}, .Tags = {"t"}};
  EXPECT_EQ(encodeRecord(sample).dump(),
            R"({"name":"n","count":5,"enabled":false,"ratio":0.0,"detail":{"code":"","size":7},)"
            R"("parts":[{"code":"a","size":1}],"tags":["t"],"note":null})");
  const Sample full{"x", 1, true, 0.5, {"c", 2}, {{"a", 1}, {}}, {"t", "u"}, "note"};
  EXPECT_EQ(decoded(encodeRecord(full).dump()), full);
}

// Written straight from a record, the JSON form is the text its encoded document dumps,
// in every layout, with what the record's fields leave out left out.
TEST(WriteRecordJson, WritesWhatTheEncodedDocumentDumps) {
  const auto same = [](const auto& record) {
    for (const int indent : {-1, 0, 2, 4}) {
      std::ostringstream out;
      writeRecordJson(out, record, indent);
      EXPECT_EQ(out.str(), encodeRecord(record).dump(indent, ' ', false,
                                                     nlohmann::json::error_handler_t::replace))
          << indent;
    }
  };
  same(Sample{});
  same(Sample{"x\xff\n\"\t", -1, true, 0.125, {"c", 2}, {{"a", 1}, {}}, {"t", "u"}, "note"});
  same(UpdatePerformanceResourceReq{});
  same(UpdatePerformanceResourceReq{7, true});
  same(UpdateProjectReq{"", "ACTIVE", {"a"}});
  same(DeleteLabelReq{});
  same(ProjectListResponse{2, {{.Size = 1LL << 60, .ProjectName = "p"}, {}}});
}

TEST(EncodeRecord, RequestBodiesLeaveOutWhatTheirRecordsSay) {
  struct Case {
    nlohmann::ordered_json body;
    std::string text;
  };
  const Case cases[] = {
      {encodeRecord(UpdatePerformanceResourceReq{}), "{}"},
      {encodeRecord(UpdatePerformanceResourceReq{.JobQuota = 5}), R"({"job_quota":5})"},
      {encodeRecord(UpdatePerformanceResourceReq{.JobQuota = 0}), "{}"},
      {encodeRecord(UpdatePerformanceResourceReq{.Schedulable = false}),
       R"({"schedulable":false})"},
      {encodeRecord(UpdatePerformanceResourceReq{7, true}),
       R"({"job_quota":7,"schedulable":true})"},
      {encodeRecord(UpdateProjectReq{}), "{}"},
      {encodeRecord(UpdateProjectReq{.Description = "d"}), R"({"description":"d"})"},
      {encodeRecord(UpdateProjectReq{"", "ACTIVE", {"a"}}), R"({"status":"ACTIVE","tags":["a"]})"},
      {encodeRecord(CreateProjectReq{.Name = "p"}),
       R"({"name":"p","is_core":false,"bucket_name":"","is_new_bucket":false,)"
       R"("storage_tenant":"TERMINATE"})"},
      {encodeRecord(CreateProjectReq{.Description = "d", .Name = "p", .IsNewBucket = true}),
       R"({"description":"d","name":"p","is_core":false,"bucket_name":"","is_new_bucket":true,)"
       R"("storage_tenant":"TERMINATE"})"},
      {encodeRecord(TransferProjectReq{"u-1"}), R"({"user_id":"u-1"})"},
      {encodeRecord(ShareProjectReq{"Viewer"}), R"({"role":"Viewer"})"},
      {encodeRecord(CreateLabelReq{"gpu", ""}), R"({"name":"gpu","description":""})"},
      {encodeRecord(DeleteLabelReq{}), R"({"ids":[]})"},
      // The implicit conversion that request helpers rely on gives the same body.
      {nlohmann::ordered_json(UpdateProjectReq{.Tags = {"x"}}), R"({"tags":["x"]})"},
      {nlohmann::ordered_json(CreateLabelReq{"a", "b"}), R"({"name":"a","description":"b"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(requestBody(c.body), c.text);
}

TEST(RecordYaml, WritesTheEncodedRecordWithSortedKeys) {
  const Sample sample{.Name = "tool", .Parts = {{"a", 1}}, .Note = "yes"};
  EXPECT_EQ(recordYaml(sample),
            "count: 5\n"
            "detail:\n"
            "  code: \"\"\n"
            "  size: 7\n"
            "enabled: false\n"
            "name: tool\n"
            "note: \"yes\"\n"
            "parts:\n"
            "- code: a\n"
            "  size: 1\n"
            "ratio: 0.0\n"
            "tags: []\n");
}

}  // namespace
}  // namespace plyx::platform
