// System call faults (a full disk, an I/O error, a failed flush or rename, a folder that
// vanishes) against the operations that must survive them: a hive save keeps the old
// hive, a failed backup deletes nothing, a failed shred is never reported as done, and a
// free-space wipe removes its fillers whatever fails.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/api/EngineError.h"
#include "platform/Registry.h"
#include "tests/cleaners/IEFixture.h"
#include "tests/faults/SyscallFaults.h"
#include "tests/shredder/ShredderFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

namespace pf = pgv::platform;
namespace fs = std::filesystem;

// Builds the SCOPED_TRACE label from the call name, the strerror text and the let-through count.
// For example, a Write fault with after = 1 reads "write fails with", then the message, then
// "after 1".
std::string describe(const Fault& fault) {
  return std::string(faultCallName(fault.call)) + " fails with " + std::strerror(fault.error) + " after " +
         std::to_string(fault.after);
}

// ---- hive save ----

void setString(pf::Registry& registry, const std::string& name, const std::string& value) {
  // ASSERT_ inside a void helper returns only from this helper on failure. The calling test keeps
  // running and may then report follow-on failures.
  pf::HKEY key = 0;
  ASSERT_EQ(registry.createKey(pf::HKEY_CURRENT_USER, "Software\\FaultTest", pf::regaccess::AllAccess, key, nullptr),
            pf::status::Success);
  // The size includes the terminating NUL, so "kept" is stored as 5 bytes of Sz data.
  ASSERT_EQ(registry.setValue(key, name, pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                              static_cast<std::uint32_t>(value.size() + 1)),
            pf::status::Success);
  registry.closeKey(key);
}

// Each fault gets its own TestMachine, built inside the loop, so every case starts from a fresh
// registry and machine folder.
TEST(HiveSaveFaults, AFailedSaveKeepsTheOldHiveSaysSoAndSavesLater) {
  const Fault faults[] = {
      {FaultCall::Write, ENOSPC, "user.reg"},
      {FaultCall::Write, EIO, "user.reg"},
      {FaultCall::Fsync, EIO, "user.reg"},
      {FaultCall::Rename, EIO, "user.reg"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(describe(fault));
    TestMachine machine;
    pf::Registry& registry = machine.platform().registry();
    setString(registry, "Old", "kept");
    // This flush runs with no faults installed and writes the baseline hive; the failed save below
    // must leave these bytes unchanged.
    ASSERT_EQ(registry.flush(), pf::status::Success);
    const std::string hive = machine.folder() + "/user.reg";
    const std::string before = readHostFile(hive);
    // "New" is set after the baseline so the faulted flush has a pending change to write.
    setString(registry, "New", "pending");

    pf::Status saved;
    {
      // Faults exist only inside this block. Leaving it restores the call table before the checks
      // and the retry flush below.
      SyscallFaults injected(fault);
      saved = registry.flush();
      // This proves the fault really fired, so a save that never touched user.reg cannot pass as a
      // tolerated failure.
      EXPECT_GT(injected.failures(), 0);
    }
    EXPECT_NE(saved, pf::status::Success) << "the failed save is reported";
    EXPECT_EQ(readHostFile(hive), before) << "the old hive is intact";
    EXPECT_FALSE(hostFileExists(hive + ".tmp")) << "no half-written copy is left";
    EXPECT_TRUE(registry.dirty()) << "the change is still to be saved";

    // With the faults gone, the retry must succeed and write the pending value, which shows the
    // change was kept rather than dropped.
    ASSERT_EQ(registry.flush(), pf::status::Success);
    EXPECT_NE(readHostFile(hive).find("\"New\"=\"pending\""), std::string::npos);
  }
}

// ---- shredding ----

class ShredFaults : public ShredderTest {};

TEST_F(ShredFaults, AFileWhoseOverwriteFailsIsNeverReportedAsShredded) {
  // Larger than one block of the pattern, so that a later write can fail too.
  const std::string content(9'000'000, 's');
  // Each fault names its own file, in the same order as the secretN.txt names built with n below.
  // The third fault lets one write through and fails the next.
  const Fault faults[] = {
      {FaultCall::Write, EIO, "secret0.txt"},
      {FaultCall::Write, ENOSPC, "secret1.txt"},
      {FaultCall::Write, EIO, "secret2.txt", 1},
      {FaultCall::Fsync, EIO, "secret3.txt"},
  };
  int n = 0;
  for (const Fault& fault : faults) {
    SCOPED_TRACE(describe(fault));
    events.shown.clear();
    // The order of names must match the order of faults. If the two disagree, a fault misses its
    // file and EXPECT_GT fails.
    const std::string name = "secret" + std::to_string(n++) + ".txt";
    const std::string path = put("d/" + name, content);
    {
      SyscallFaults injected(fault);
      shredder.FileShred(path);
      EXPECT_GT(injected.failures(), 0);
    }
    EXPECT_TRUE(existsC("d/" + name)) << "a file not overwritten is not deleted either";
    EXPECT_TRUE(events.shown.empty()) << "nothing is reported as shredded";
    // No log line may mention the file, not even as a partial success.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find(name), std::string::npos) << line;
  }
}

TEST_F(ShredFaults, AFolderThatVanishesMidWalkIsSkippedAndTheRestShredded) {
  put("tree/a.txt", "first");
  put("tree/gone/b.txt", "second");
  put("tree/z.txt", "third");
  {
    // The fault matches any folder open whose path contains "tree/gone". Only that subfolder fails
    // with ENOENT, and its siblings open normally.
    SyscallFaults injected({FaultCall::OpenFolder, ENOENT, "tree/gone"});
    shredder.FolderShred("C:\\tree", true, "*", true);
    EXPECT_GT(injected.failures(), 0);
  }
  EXPECT_FALSE(existsC("tree/a.txt"));
  EXPECT_FALSE(existsC("tree/z.txt"));
  EXPECT_TRUE(existsC("tree/gone/b.txt")) << "what could not be reached is left";
  // Only the two files that were reached are reported, a.txt before z.txt.
  EXPECT_EQ(events.shown, (std::vector<std::string>{"a.txt", "z.txt"}));
}

// ---- free-space wipe ----

std::vector<std::string> fillersIn(const std::string& folder) {
  // Collects the host entries whose names start with "TmpShred."; rfind at position 0 works as a
  // starts-with test.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("TmpShred.", 0) == 0) found.push_back(name);
  }
  return found;
}

TEST_F(ShredFaults, TheFreeSpaceWipeRemovesItsFillersOnEveryFailure) {
  struct Case {
    Fault fault;
    bool raises;  // a full drive is the normal end of a wipe
  };
  // ENOSPC cases must not throw. EIO on the first or second filler write, or on any fsync (an
  // empty pathPart matches every path), must raise EngineError.
  const Case cases[] = {
      {{FaultCall::Write, ENOSPC, "TmpShred.", 0}, false},
      {{FaultCall::Write, ENOSPC, "TmpShred.", 1}, false},
      {{FaultCall::Write, EIO, "TmpShred.", 0}, true},
      {{FaultCall::Write, EIO, "TmpShred.", 1}, true},
      {{FaultCall::Fsync, EIO, "", 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.fault));
    files.fakeFreeSpace["C:\\"] = 25'000'000;
    bool raised = false;
    {
      SyscallFaults injected(c.fault);
      try {
        shredder.ShredFreeSpace("C:");
      } catch (const EngineError&) {
        raised = true;
      }
      EXPECT_GT(injected.failures(), 0);
    }
    EXPECT_EQ(raised, c.raises);
    // Whether or not the wipe threw, no filler may remain in the drive's host root.
    EXPECT_TRUE(fillersIn(hostC("")).empty());
  }
}

// ---- favorites backup ----

class FavoritesFaults : public IETest {};

TEST_F(FavoritesFaults, FavoritesWhoseBackupFailsAreKeptAndTheUserIsTold) {
  // "IEfav" matches paths in the backup folder (Backups/IEfav, as the next test shows), so backup
  // writes fail. The third case makes the Links subfolder unreadable instead.
  const Fault faults[] = {
      {FaultCall::Write, ENOSPC, "IEfav"},
      {FaultCall::Write, EIO, "IEfav", 1},
      {FaultCall::OpenFolder, ENOENT, "Favorites/Links"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(describe(fault));
    // errors is cleared for each case so that every case expects exactly one report.
    errors.clear();
    put("Profile/Favorites/Example.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n");
    put("Profile/Favorites/Links/Second.url", "[InternetShortcut]\r\nURL=http://example.org/\r\n");
    {
      SyscallFaults injected(fault);
      ie.HideFavorites();
      EXPECT_GT(injected.failures(), 0);
    }
    EXPECT_TRUE(exists("Profile/Favorites/Example.url")) << "nothing is removed without its backup";
    EXPECT_TRUE(exists("Profile/Favorites/Links/Second.url"));
    EXPECT_EQ(errors.size(), 1u) << "the failed backup is reported";
  }
}

TEST_F(FavoritesFaults, ABackupThatCannotBeWrittenBackIsKeptAndTheUserIsTold) {
  put("Profile/Favorites/Example.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n");
  ie.HideFavorites();
  ASSERT_FALSE(exists("Profile/Favorites"));
  {
    // The backup path Backups/IEfav/Example.url does not contain "Favorites/Example.url", so only
    // the writes that restore into the profile fail.
    SyscallFaults injected({FaultCall::Write, EIO, "Favorites/Example.url"});
    ie.ShowFavorites();
    EXPECT_GT(injected.failures(), 0);
  }
  // The backup stays in place when it could not be written back.
  EXPECT_TRUE(exists("Program Files/Purgavia/Backups/IEfav/Example.url"));
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace pgv::test
