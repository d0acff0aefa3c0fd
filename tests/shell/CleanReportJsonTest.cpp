/*
 * Builds a clean report from six removed file records and one sharing-violation failure,
 * serialises it with toJson, and parses the text back with nlohmann::json. It then checks that
 * every path survives unchanged, that each removed entry is flagged, and that the failure carries
 * its reason and is counted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/CleanReport.h"

namespace pgv::shell {
namespace {

// The report's JSON is read back by a JSON library of its own: every path comes back
// whole, whatever characters it holds.
TEST(CleanReportJson, PathsComeBackWholeThroughAnotherReader) {
  const std::string paths[] = {
      "C:\\Documents and Settings\\user\\Local Settings\\Temp\\a.tmp",
      "C:\\odd\\\"quoted\" name.txt",
      std::string("C:\\control\\tab\there\nnew\rline\x01\x1f.txt"),
      "C:\\Dokumente\\\xc3\xbc" "ber.txt",
      "",
      "\\\\",
  };
  std::vector<platform::CleanRecord> records;
  for (const std::string& path : paths) {
    records.push_back({"_root.WIN_TF", platform::RecordKind::File, path, 3, 1, platform::status::Success});
  }
  records.push_back({"_root.WIN_TF", platform::RecordKind::File, "C:\\in\\use.tmp", 5, 1,
                     platform::status::SharingViolation});
  const nlohmann::json document = nlohmann::json::parse(toJson(makeCleanReport(records, true)));
  ASSERT_EQ(document["groups"].size(), 1u);
  const nlohmann::json& entries = document["groups"][0]["entries"];
  // Six paths plus the failed record give seven entries, all in one group and in record order, so
  // the failure comes last.
  ASSERT_EQ(entries.size(), std::size(paths) + 1);
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_EQ(entries[i]["path"].get<std::string>(), paths[i]) << i;
    EXPECT_EQ(entries[i]["removed"], true);
  }
  EXPECT_EQ(entries.back()["removed"], false);
  EXPECT_EQ(entries.back()["reason"], "in use by another program");
  // Items counts only the six removed entries; the failure is counted under failed instead.
  EXPECT_EQ(document["totals"]["items"], std::size(paths));
  EXPECT_EQ(document["totals"]["failed"], 1);
}

}  // namespace
}  // namespace pgv::shell
