// A preview asked for while a recorded clean runs (the skin's input is handled nested
// inside the clean, while it reports its progress): the clean goes on recorded.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "commands/RecordedClean.h"
#include "engine/api/LogListener.h"
#include "platform/recording/CleanRecorder.h"
#include "shell/DemoTraces.h"
#include "shell/Engine.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

namespace pf = platform;

// The Windows page's flag list with the given positions ticked.
std::string windowsFlags(std::initializer_list<std::size_t> ticked) {
  std::string flags;
  for (std::size_t position = 0; position < 21; ++position) {
    if (position) flags += ',';
    flags += std::find(ticked.begin(), ticked.end(), position) != ticked.end() ? "1" : "0";
  }
  return flags;
}

using Item = std::tuple<std::string, pf::RecordKind, std::string>;

std::set<Item> removedItems(const std::vector<pf::CleanRecord>& records) {
  std::set<Item> items;
  for (const pf::CleanRecord& r : records) {
    if (r.outcome == pf::status::Success && pf::isRemoval(r.kind)) items.emplace(r.group, r.kind, r.path);
  }
  return items;
}

// At the clean's first log line, runs a preview of the Recent folder, as the skin's
// Preview button does when it is pressed meanwhile.
class PreviewOnFirstLine : public LogListener {
 public:
  PreviewOnFirstLine(const shell::Engine& engine, pf::Platform& platform) : engine_(engine), platform_(platform) {}
  void ShowLog(const std::string&) override {
    if (ran_) return;
    ran_ = true;
    const shell::CleanChoice recent{"IDC_FS_WIN", windowsFlags({15})};
    previewed = shell::recordClean(engine_, platform_, pf::RecordMode::Preview, {&recent, 1});
  }
  std::vector<pf::CleanRecord> previewed;

 private:
  const shell::Engine& engine_;
  pf::Platform& platform_;
  bool ran_ = false;
};

void registerEngineLibrary(pf::Registry& registry) {
  pf::HKEY key = 0;
  ASSERT_EQ(registry.createKey(pf::HKEY_CLASSES_ROOT, shell::Engine::registrationKey(), pf::regaccess::AllAccess, key,
                               nullptr),
            pf::status::Success);
  const std::string path = std::string(PGV_BINARY_DIR) + "/libPGVX.so";
  ASSERT_EQ(registry.setValue(key, "", pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(path.c_str()),
                              static_cast<std::uint32_t>(path.size() + 1)),
            pf::status::Success);
  registry.closeKey(key);
}

TEST(NestedPreviewTest, TheCleanGoesOnRecordedAfterAPreviewInsideIt) {
  TestMachine machine;
  registerEngineLibrary(machine.platform().registry());
  std::string error;
  const auto engine = shell::Engine::load(machine.platform(), error);
  ASSERT_TRUE(engine) << error;
  shell::seedWindowsTraces(machine.platform());

  // The temporary files first (their shred reports each file), then the Recent folder.
  PreviewOnFirstLine nested(*engine, machine.platform());
  shell::CleaningRunContext context;
  context.log = &nested;
  const shell::CleanChoice both{"IDC_FS_WIN", windowsFlags({0, 15})};
  const auto cleaned = shell::recordClean(*engine, machine.platform(), pf::RecordMode::Perform, {&both, 1}, context);

  // The preview ran inside the clean and listed the Recent folder's items; the clean,
  // which removed them after it, recorded every one of them.
  const std::set<Item> previewed = removedItems(nested.previewed);
  ASSERT_FALSE(previewed.empty());
  const std::set<Item> removed = removedItems(cleaned);
  for (const Item& item : previewed) EXPECT_TRUE(removed.count(item)) << std::get<2>(item);
  // And the engine library works on the program's own platform again.
  EXPECT_EQ(&engine->attached(), &machine.platform());
  EXPECT_EQ(&pf::current(), &machine.platform());
}

}  // namespace
}  // namespace pgv::test
