// The recording platform: a preview records what a clean would remove and changes
// nothing, and shows the engines the machine as the clean would leave it; a recorded
// clean removes it and records the same items with their outcomes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/recording/RecordedPlatform.h"
#include "platform/recording/RecordedServices.h"
#include "tests/support/ForwardingPlatform.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

namespace pf = platform;
using pf::RecordKind;
using pf::RecordMode;

// One line per record with kind, path, bytes, item count, outcome and group, so any field that
// differs fails a string comparison.
std::string describe(const pf::CleanRecord& r) {
  return std::string(pf::recordKindName(r.kind)) + " " + r.path + " " + std::to_string(r.bytes) + " " +
         std::to_string(r.items) + " " + pf::statusName(r.outcome) + " [" + r.group + "]";
}

// The lines are in the order the recorder stored them; tests that do not rely on that order sort
// them.
std::vector<std::string> describeAll(const pf::CleanRecorder& recorder) {
  std::vector<std::string> lines;
  for (const auto& r : recorder.records()) lines.push_back(describe(r));
  return lines;
}

// What an engine does to remove a folder tree: files first (a read-only one made
// writable first, as the shredder does), then the folders, always re-listing.
void removeTree(pf::Files& files, const std::string& folder) {
  // Each folder is listed again when it is entered, so a preview has to show earlier removals in
  // later listings.
  std::vector<pf::FindEntry> entries;
  // When the listing fails, only the folder removal below is tried.
  if (files.find(folder + "\\*", entries) == pf::status::Success) {
    for (const auto& e : entries) {
      // Skipping these stops the walk from recursing into the folder itself or its parent.
      if (e.name == "." || e.name == "..") continue;
      const std::string path = folder + "\\" + e.name;
      // Subfolders are emptied and removed before the files that follow them in this listing, and
      // before this folder itself.
      if (e.attributes & pf::attr::Directory) {
        removeTree(files, path);
      } else if (files.deleteFile(path) != pf::status::Success) {
        (void)files.setAttributes(path, pf::attr::Normal);
        (void)files.deleteFile(path);
      }
    }
  }
  (void)files.removeDirectory(folder);
}

// A shred of one file: overwrite where it lies, flush, delete.
void shred(pf::Files& files, const std::string& path) {
  std::unique_ptr<pf::FileHandle> handle;
  ASSERT_EQ(files.open(path, pf::OpenMode::OverwriteExisting, handle), pf::status::Success);
  // 210 bytes, more than the 3-byte tiny.dat holds; its record still shows 3 bytes.
  const std::string pattern(210, 'x');
  std::uint32_t written = 0;
  ASSERT_EQ(handle->write(pattern.data(), 210, written), pf::status::Success);
  pf::FileHandle* all[] = {handle.get()};
  // flushFiles takes an array of handles, here holding a single one.
  ASSERT_EQ(files.flushFiles(all), pf::status::Success);
  // The handle is destroyed before the delete, so the file is not held open when it is removed.
  handle.reset();
  ASSERT_EQ(files.deleteFile(path), pf::status::Success);
}

// Deletes a key with everything below it the way the registry class does: always the
// first subkey again, which only ends when a deleted key is really gone.
void deleteRegistryTree(pf::Registry& registry, pf::HKEY root, const std::string& path) {
  // Caps the loop at 100 passes so a preview that never hides deleted keys fails the test instead
  // of hanging.
  for (int guard = 0; guard < 100; ++guard) {
    pf::HKEY key = 0;
    // Once the key cannot be opened there is nothing left to delete.
    if (registry.openKey(root, path, pf::regaccess::AllAccess, key) != pf::status::Success) return;
    char name[256];
    std::uint32_t nameSize = sizeof name;
    // Always index 0, because each delete moves the next value to the front; nameSize is reset
    // because enumValue writes the name length into it.
    while (registry.enumValue(key, 0, name, &nameSize, nullptr) == pf::status::Success) {
      // Stops on a refused delete, which would otherwise return the same value at index 0 forever.
      if (registry.deleteValue(key, std::string(name, nameSize)) != pf::status::Success) break;
      nameSize = sizeof name;
    }
    // Only the first subkey is looked at; the loop comes back to it after each child has been
    // deleted.
    const bool hasChild = registry.enumKey(key, 0, name, sizeof name) == pf::status::Success;
    registry.closeKey(key);
    if (!hasChild) {
      (void)registry.deleteKey(root, path);
      return;
    }
    // Recurses into the first child, then reopens this key, so the walk ends only when a deleted
    // child no longer shows up in enumKey.
    deleteRegistryTree(registry, root, path + "\\" + name);
  }
  ADD_FAILURE() << "the walk of " << path << " never ended";
}

class RecordedPlatformTest : public ::testing::Test {
 protected:
  // Temp holds four files of 10, 5, 9 and 3 bytes, one of them in a subfolder; Keep and the bin's
  // desktop.ini must survive a clean; the bin holds a 16-byte file and a 4-byte file in a
  // subfolder.
  RecordedPlatformTest() {
    writeHostFile(machine.hostC("Temp/a.txt"), "0123456789");
    writeHostFile(machine.hostC("Temp/sub/b.log"), "12345");
    writeHostFile(machine.hostC("Temp/ro.txt"), "read only");
    ::chmod(machine.hostC("Temp/ro.txt").c_str(), 0444);
    writeHostFile(machine.hostC("Temp/tiny.dat"), "abc");
    writeHostFile(machine.hostC("Keep/keep.txt"), "stays");
    writeHostFile(machine.hostC(std::string(kBin) + "/desktop.ini"), "[.ShellClassInfo]");
    writeHostFile(machine.hostC(std::string(kBin) + "/Dc1.doc"), "a deleted letter");
    writeHostFile(machine.hostC(std::string(kBin) + "/Dc2/photo.jpg"), "jpeg");
    pf::Registry& registry = machine.platform().registry();
    // MRU\One and MRU\Two are removed by clean(); Keep must survive it.
    for (const char* path : {"Software\\Demo\\MRU\\One", "Software\\Demo\\MRU\\Two", "Software\\Demo\\Keep"}) {
      pf::HKEY key = 0;
      EXPECT_EQ(registry.createKey(pf::HKEY_CURRENT_USER, path, pf::regaccess::AllAccess, key, nullptr),
                pf::status::Success);
      // "value of " is 9 characters and each path is 21, so with the NUL added below each value is
      // 31 bytes, the size in the expected records.
      const std::string data = "value of " + std::string(path);
      // The size includes the terminating NUL.
      EXPECT_EQ(registry.setValue(key, "a", pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(data.c_str()),
                                  static_cast<std::uint32_t>(data.size() + 1)),
                pf::status::Success);
      registry.closeKey(key);
    }
    machine.reopen();
  }

  // The same clean, run over a platform: what each mode must agree on.
  void clean(pf::Platform& platform) {
    // The cast requires that callers pass a RecordedPlatform; the groups it sets are stored with
    // every record made until the next setGroup.
    auto& recorder = static_cast<pf::RecordedPlatform&>(platform).recorder();
    recorder.setGroup("_root.WIN_TF");
    // Shredded before the tree walk, so removeTree no longer finds tiny.dat and records it only
    // once.
    shred(platform.files(), "C:\\Temp\\tiny.dat");
    removeTree(platform.files(), "C:\\Temp");
    recorder.setGroup("_root.WIN_RH");
    deleteRegistryTree(platform.registry(), pf::HKEY_CURRENT_USER, "Software\\Demo\\MRU");
    recorder.setGroup("_root.WIN_CBD");
    // The clipboard is recorded with 0 bytes and 1 item.
    EXPECT_EQ(pf::openClipboard(platform)->empty(), pf::status::Success);
    recorder.setGroup("_root.WIN_RB");
    const auto bins = pf::openRecycleBins(platform);
    EXPECT_EQ(bins->emptyAll(), pf::status::Success);
    // Afterwards the bins are empty, in a preview as after a clean.
    std::uint64_t items = 1, bytes = 1;
    EXPECT_EQ(bins->contents(items, bytes), pf::status::Success);
    // Unsigned values whose sum is 0 are both 0, so this checks that the bins are empty by count
    // and by size.
    EXPECT_EQ(items + bytes, 0u);
    std::vector<pf::RecycledItem> left;
    EXPECT_EQ(bins->list(left), pf::status::Success);
    // The bins' listing is empty as well, not just their counts.
    EXPECT_TRUE(left.empty());
  }

  static constexpr const char* kBin = "RECYCLER/S-1-5-21-0-0-0-1000";

  // Reports the size of each fixed name under the host's Temp that still exists, with lstat, so it
  // becomes an empty string once all are gone and changes when any of them is removed or resized.
  std::string treeOfMachine() {
    std::string listing;
    std::function<void(const std::string&)> walk = [&](const std::string& dir) {
      for (const char* name : {"a.txt", "sub", "sub/b.log", "ro.txt", "tiny.dat"}) {
        struct stat st{};
        if (::lstat((dir + "/" + name).c_str(), &st) == 0) listing += std::string(name) + ":" + std::to_string(st.st_size) + " ";
      }
    };
    walk(machine.hostC("Temp"));
    return listing;
  }

  TestMachine machine;
};

TEST_F(RecordedPlatformTest, APreviewRecordsWhatTheCleanRemovesAndChangesNothing) {
  const std::string before = treeOfMachine();
  std::vector<std::string> previewed;
  {
    pf::RecordedPlatform preview(machine.platform(), RecordMode::Preview);
    // A RecordedPlatform becomes current while it exists, and the previous platform is current
    // again once it is destroyed.
    EXPECT_EQ(&pf::current(), &preview);
    clean(preview);
    previewed = describeAll(preview.recorder());
    // Within the preview the removed items are gone, and the rest is still there.
    EXPECT_EQ(preview.files().attributes("C:\\Temp\\a.txt"), pf::attr::Invalid);
    EXPECT_EQ(preview.files().lastError(), pf::status::FileNotFound);
    EXPECT_NE(preview.files().attributes("C:\\Keep\\keep.txt"), pf::attr::Invalid);
    pf::HKEY key = 0;
    // Looked up in lower case: the deleted key is missing under any spelling.
    EXPECT_EQ(preview.registry().openKey(pf::HKEY_CURRENT_USER, "software\\demo\\mru\\one", pf::regaccess::QueryValue, key),
              pf::status::FileNotFound);
    ASSERT_EQ(preview.registry().openKey(pf::HKEY_CURRENT_USER, "Software\\Demo", pf::regaccess::AllAccess, key),
              pf::status::Success);
    char name[256];
    // Enumeration skips the deleted MRU, so Keep comes first and index 1 is past the end.
    ASSERT_EQ(preview.registry().enumKey(key, 0, name, sizeof name), pf::status::Success);
    EXPECT_STREQ(name, "Keep");
    EXPECT_EQ(preview.registry().enumKey(key, 1, name, sizeof name), pf::status::NoMoreItems);
    pf::RegKeyInfo info;
    ASSERT_EQ(preview.registry().queryInfoKey(key, info), pf::status::Success);
    // The subkey count matches the enumeration, both showing the deletion.
    EXPECT_EQ(info.subKeys, 1u);
    preview.registry().closeKey(key);
    // dirty() is still false after the deletes made in the preview.
    EXPECT_FALSE(preview.registry().dirty());
  }
  EXPECT_EQ(&pf::current(), &machine.platform());

  // The file sizes match their contents (3, 10, 9 and 5 bytes), folders and the clipboard show 0,
  // the registry values 31, the bin files 16 and 4; desktop.ini and the bin's Dc2 folder have no
  // record.
  const std::vector<std::string> expected = {
      "file C:\\Temp\\tiny.dat 3 1 Success [_root.WIN_TF]",
      "file C:\\Temp\\a.txt 10 1 Success [_root.WIN_TF]",
      "file C:\\Temp\\ro.txt 9 1 Success [_root.WIN_TF]",
      "file C:\\Temp\\sub\\b.log 5 1 Success [_root.WIN_TF]",
      "folder C:\\Temp\\sub 0 1 Success [_root.WIN_TF]",
      "folder C:\\Temp 0 1 Success [_root.WIN_TF]",
      "registry value HKEY_CURRENT_USER\\Software\\Demo\\MRU\\One\\a 31 1 Success [_root.WIN_RH]",
      "registry key HKEY_CURRENT_USER\\Software\\Demo\\MRU\\One 0 1 Success [_root.WIN_RH]",
      "registry value HKEY_CURRENT_USER\\Software\\Demo\\MRU\\Two\\a 31 1 Success [_root.WIN_RH]",
      "registry key HKEY_CURRENT_USER\\Software\\Demo\\MRU\\Two 0 1 Success [_root.WIN_RH]",
      "registry key HKEY_CURRENT_USER\\Software\\Demo\\MRU 0 1 Success [_root.WIN_RH]",
      "clipboard Clipboard 0 1 Success [_root.WIN_CBD]",
      "recycle bins C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.doc 16 1 Success [_root.WIN_RB]",
      "recycle bins C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc2\\photo.jpg 4 1 Success [_root.WIN_RB]",
  };
  // Sorted because the order in which a listing returns entries is not part of the contract.
  std::vector<std::string> sortedPreview = previewed, sortedExpected = expected;
  std::sort(sortedPreview.begin(), sortedPreview.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedPreview, sortedExpected);

  // Not a byte changed: the files, their modes, the hives.
  EXPECT_EQ(treeOfMachine(), before);
  EXPECT_EQ(readHostFile(machine.hostC("Temp/tiny.dat")), "abc");
  EXPECT_EQ(readHostFile(machine.hostC(std::string(kBin) + "/Dc2/photo.jpg")), "jpeg");
  // After reopen, the stored hive still has MRU\Two, so the preview deleted nothing from the
  // registry itself.
  machine.reopen();
  pf::HKEY key = 0;
  EXPECT_EQ(machine.platform().registry().openKey(pf::HKEY_CURRENT_USER, "Software\\Demo\\MRU\\Two",
                                                  pf::regaccess::QueryValue, key),
            pf::status::Success);
  machine.platform().registry().closeKey(key);

  // The real clean removes exactly what the preview listed, sizes as they were.
  std::vector<std::string> performed;
  {
    // The same clean() run with Perform changes the machine and records every item with its
    // outcome.
    pf::RecordedPlatform perform(machine.platform(), RecordMode::Perform);
    clean(perform);
    performed = describeAll(perform.recorder());
  }
  std::sort(performed.begin(), performed.end());
  // The clean's records equal the preview's, sizes included.
  EXPECT_EQ(performed, sortedExpected);
  EXPECT_EQ(treeOfMachine(), "");
  EXPECT_TRUE(hostFileExists(machine.hostC("Keep/keep.txt")));
  EXPECT_FALSE(hostFileExists(machine.hostC(std::string(kBin) + "/Dc1.doc")));
  // Emptying the bins keeps desktop.ini and removes everything else.
  EXPECT_TRUE(hostFileExists(machine.hostC(std::string(kBin) + "/desktop.ini")));
}

// A preview's listings leave out the stored hidden and system attributes; what a clean of
// hidden, system and read-only files removes is still exactly what the preview lists.
TEST(RecordedHiddenFiles, HiddenAndSystemFilesArePreviewedAsTheyAreCleaned) {
  // Hidden, system and read-only are set through the platform, and the expected list shows these
  // files removed just like the plain one.
  TestMachine machine;
  writeHostFile(machine.hostC("Cache/hidden.dat"), "hidden");
  writeHostFile(machine.hostC("Cache/system.dat"), "system file");
  writeHostFile(machine.hostC("Cache/both.dat"), "read-only too");
  writeHostFile(machine.hostC("Cache/plain.dat"), "plain");
  pf::Files& files = machine.platform().files();
  ASSERT_EQ(files.setAttributes("C:\\Cache\\hidden.dat", pf::attr::Hidden), pf::status::Success);
  ASSERT_EQ(files.setAttributes("C:\\Cache\\system.dat", pf::attr::System), pf::status::Success);
  ASSERT_EQ(files.setAttributes("C:\\Cache\\both.dat", pf::attr::Hidden | pf::attr::System | pf::attr::ReadOnly),
            pf::status::Success);
  // Each call builds its own RecordedPlatform, so the preview's records and changes do not carry
  // over into the clean.
  const auto cleanOver = [&](RecordMode mode) {
    pf::RecordedPlatform platform(machine.platform(), mode);
    platform.recorder().setGroup("_root.WIN_TF");
    removeTree(platform.files(), "C:\\Cache");
    std::vector<std::string> lines = describeAll(platform.recorder());
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  const std::vector<std::string> previewed = cleanOver(RecordMode::Preview);
  // After the preview the file is still on the host, with all three attributes set.
  EXPECT_TRUE(hostFileExists(machine.hostC("Cache/both.dat")));
  EXPECT_EQ(files.attributes("C:\\Cache\\both.dat") & (pf::attr::Hidden | pf::attr::System | pf::attr::ReadOnly),
            pf::attr::Hidden | pf::attr::System | pf::attr::ReadOnly);
  // The sizes are the byte lengths of the contents: 13, 6, 5 and 11.
  const std::vector<std::string> expected = {
      "file C:\\Cache\\both.dat 13 1 Success [_root.WIN_TF]",   "file C:\\Cache\\hidden.dat 6 1 Success [_root.WIN_TF]",
      "file C:\\Cache\\plain.dat 5 1 Success [_root.WIN_TF]",   "file C:\\Cache\\system.dat 11 1 Success [_root.WIN_TF]",
      "folder C:\\Cache 0 1 Success [_root.WIN_TF]",
  };
  EXPECT_EQ(previewed, expected);
  EXPECT_EQ(cleanOver(RecordMode::Perform), expected);
  // The clean removes the folder from the host along with all four files.
  EXPECT_FALSE(hostFileExists(machine.hostC("Cache")));
}

TEST_F(RecordedPlatformTest, RefusalsAreTheFileSystemsAndFailuresCarryTheirReason) {
  {
    pf::RecordedPlatform preview(machine.platform(), RecordMode::Preview);
    pf::Files& files = preview.files();
    // Each call runs against the preview and must return the status the file system gives for the
    // same request.
    struct Case {
      std::function<pf::Status()> call;
      pf::Status expected;
      const char* what;
    } cases[] = {
        {[&] { return files.deleteFile("C:\\Temp\\missing.txt"); }, pf::status::FileNotFound, "missing file"},
        {[&] { return files.deleteFile("C:\\Temp\\sub"); }, pf::status::AccessDenied, "a folder to deleteFile"},
        {[&] { return files.removeDirectory("C:\\Temp"); }, pf::status::DirNotEmpty, "a folder with files"},
        {[&] { return files.removeDirectory("C:\\Temp\\a.txt"); }, pf::status::Directory, "a file to removeDirectory"},
        {[&] {
           std::unique_ptr<pf::FileHandle> h;
           return files.open("C:\\Temp\\a.txt", pf::OpenMode::CreateNew, h);
         },
         pf::status::FileExists, "CreateNew over a file"},
        {[&] { return preview.registry().deleteKey(pf::HKEY_CURRENT_USER, "Software\\Demo"); }, pf::status::AccessDenied,
         "a key with subkeys"},
    };
    // The label in what is printed with a failing case.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
    // The read-only file is refused until its attributes change, as on the disk.
    EXPECT_EQ(files.deleteFile("C:\\Temp\\ro.txt"), pf::status::AccessDenied);
    ASSERT_EQ(files.setAttributes("C:\\Temp\\ro.txt", pf::attr::Normal), pf::status::Success);
    EXPECT_EQ(files.deleteFile("C:\\Temp\\ro.txt"), pf::status::Success);
    // The day's log line and a new file go nowhere.
    std::unique_ptr<pf::FileHandle> log;
    // Log writes in a preview succeed and report every byte written, yet create nothing on the
    // host, as checked after the preview ends.
    ASSERT_EQ(files.open("C:\\Program Files\\Purgavia\\Logs\\1-1-2026_Log.txt", pf::OpenMode::Append, log),
              pf::status::Success);
    std::uint32_t written = 0;
    EXPECT_EQ(log->write("line\r\n", 6, written), pf::status::Success);
    EXPECT_EQ(written, 6u);
    // Refused folders were recorded as failures; the read-only file, retried, as removed.
    const auto lines = describeAll(preview.recorder());
    // removeDirectory on a non-empty folder leaves a failure record with DirNotEmpty; the group is
    // empty because this test never sets one.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "folder C:\\Temp 0 1 DirNotEmpty []"), lines.end());
    // The refused delete followed by the retry leaves this Success record for the file, with its 9
    // bytes.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "file C:\\Temp\\ro.txt 9 1 Success []"), lines.end());
  }
  EXPECT_FALSE(hostFileExists(machine.hostC("Program Files/Purgavia/Logs/1-1-2026_Log.txt")));

  // A real failure keeps its reason: a file another program holds open.
  class InUse : public ForwardingFiles {
   public:
    using ForwardingFiles::ForwardingFiles;
    // Only a path ending in Dc1.doc reaches the real delete; every other delete fails with
    // SharingViolation.
    pf::Status deleteFile(std::string_view path) override {
      if (path.ends_with("Dc1.doc")) return ForwardingFiles::deleteFile(path);
      return pf::status::SharingViolation;
    }
  };
  // Replaces only files(); everything else is passed through to the wrapped platform.
  class Busy : public ForwardingPlatform {
   public:
    explicit Busy(pf::Platform& inner) : ForwardingPlatform(inner), files_(inner.files()) {}
    pf::Files& files() override { return files_; }
    InUse files_;
  };
  Busy busy(machine.platform());
  {
    pf::RecordedPlatform perform(busy, RecordMode::Perform);
    // A Perform run records the real failure with the file's 5 bytes and the status returned, not
    // a Success.
    EXPECT_EQ(perform.files().deleteFile("C:\\Temp\\sub\\b.log"), pf::status::SharingViolation);
    EXPECT_EQ(describeAll(perform.recorder()),
              std::vector<std::string>{"file C:\\Temp\\sub\\b.log 5 1 SharingViolation []"});
  }
  // Of the bins' files, the one still there after a failed emptying carries the failure.
  {
    pf::RecordedPlatform perform(busy, RecordMode::Perform);
    perform.recorder().setGroup("_root.WIN_RB");
    // Dc1.doc can be deleted and photo.jpg cannot, so emptyAll returns SharingViolation overall,
    // while each file gets a record with its own outcome.
    EXPECT_EQ(pf::openRecycleBins(perform)->emptyAll(), pf::status::SharingViolation);
    auto lines = describeAll(perform.recorder());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "recycle bins C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.doc 16 1 Success [_root.WIN_RB]",
                         "recycle bins C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc2\\photo.jpg 4 1 SharingViolation "
                         "[_root.WIN_RB]"}));
  }
}

// Bins that hold something no file names (the shell's bin under Wine is the desktop's
// trash): the shell's count is one item, as long as the files name nothing.
TEST(RecordedRecycleBins, ContentThatNoFileNamesIsOneItemWithTheShellsCount) {
  // Fake bins whose file list and item count are set separately, to show which of the two the
  // recorder reports.
  class ShellOnlyBins : public pf::RecycleBins {
   public:
    ShellOnlyBins(std::vector<pf::RecycledItem> files, std::uint64_t items) : files_(std::move(files)), items_(items) {}
    // Empties both the files and the count, so the bins end up empty in every case.
    pf::Status emptyAll() override {
      files_.clear();
      items_ = 0;
      return pf::status::Success;
    }
    pf::Status contents(std::uint64_t& items, std::uint64_t& bytes) override {
      items = items_;
      // Derived from the count, 100 bytes per item: 3 items report 300 bytes.
      bytes = items_ * 100;
      return pf::status::Success;
    }
    pf::Status list(std::vector<pf::RecycledItem>& items) override {
      items = files_;
      return pf::status::Success;
    }
    void updateIcon() override {}

   private:
    std::vector<pf::RecycledItem> files_;
    std::uint64_t items_;
  };
  struct Case {
    const char* what;
    std::vector<pf::RecycledItem> files;
    std::uint64_t shellItems;
    std::vector<std::string> recorded;
  } cases[] = {
      {"only the shell's count", {}, 3, {"recycle bins Recycle bins 300 3 Success []"}},
      {"files named", {{"C:\\RECYCLER\\Dc1.doc", 7}}, 3, {"recycle bins C:\\RECYCLER\\Dc1.doc 7 1 Success []"}},
      {"empty bins", {}, 0, {}},
  };
  for (const Case& c : cases) {
    // Both modes must produce the same records for the same bins.
    for (const RecordMode mode : {RecordMode::Preview, RecordMode::Perform}) {
      SCOPED_TRACE(std::string(c.what) + (mode == RecordMode::Preview ? " (preview)" : " (clean)"));
      pf::CleanRecorder recorder(mode);
      // The wrapper takes ownership of the fake bins and writes its records to the local recorder.
      pf::RecordedRecycleBins bins(std::make_unique<ShellOnlyBins>(c.files, c.shellItems), recorder);
      EXPECT_EQ(bins.emptyAll(), pf::status::Success);
      EXPECT_EQ(describeAll(recorder), c.recorded);
    }
  }
}

// HKEY_CLASSES_ROOT shows the machine's Software\Classes: what a preview deletes under one
// name is gone under the other, in opens, queries, enumerations and counts alike.
TEST_F(RecordedPlatformTest, TheClassesRootAndTheMachinesClassesKeyAreOneKeyInAPreview) {
  pf::Registry& registry = machine.platform().registry();
  // Both keys are made under HKEY_LOCAL_MACHINE\Software\Classes, each with a default value, so
  // one can be deleted and the other checked.
  for (const char* path : {"Software\\Classes\\.demo", "Software\\Classes\\.other"}) {
    pf::HKEY key = 0;
    ASSERT_EQ(registry.createKey(pf::HKEY_LOCAL_MACHINE, path, pf::regaccess::AllAccess, key, nullptr),
              pf::status::Success);
    const std::string data = "demo.file";
    ASSERT_EQ(registry.setValue(key, "", pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(data.c_str()),
                                static_cast<std::uint32_t>(data.size() + 1)),
              pf::status::Success);
    registry.closeKey(key);
  }
  struct Case {
    pf::HKEY deletedUnder;
    const char* deletedPath;
    pf::HKEY seenUnder;
    const char* seenPath;
  } cases[] = {
      {pf::HKEY_CLASSES_ROOT, ".demo", pf::HKEY_LOCAL_MACHINE, "Software\\Classes"},
      {pf::HKEY_LOCAL_MACHINE, "SOFTWARE\\classes\\.demo", pf::HKEY_CLASSES_ROOT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deletedPath);
    // A new preview for each case; since a preview changes nothing on the machine, the second case
    // finds .demo again.
    pf::RecordedPlatform preview(machine.platform(), RecordMode::Preview);
    pf::Registry& seen = preview.registry();
    pf::HKEY classes = 0;
    ASSERT_EQ(seen.openKey(c.seenUnder, c.seenPath, pf::regaccess::AllAccess, classes), pf::status::Success);
    pf::RegKeyInfo before;
    // The subkey count before the delete, to compare with the count after it.
    ASSERT_EQ(seen.queryInfoKey(classes, before), pf::status::Success);

    pf::HKEY key = 0;
    ASSERT_EQ(seen.openKey(c.deletedUnder, c.deletedPath, pf::regaccess::AllAccess, key), pf::status::Success);
    // The default value is deleted first, then the key, which has no subkeys left to refuse the
    // delete.
    ASSERT_EQ(seen.deleteValue(key, ""), pf::status::Success);
    seen.closeKey(key);
    ASSERT_EQ(seen.deleteKey(c.deletedUnder, c.deletedPath), pf::status::Success);

    // Opened relative to the handle under the other name, the deleted key is missing.
    EXPECT_EQ(seen.openKey(classes, ".demo", pf::regaccess::QueryValue, key), pf::status::FileNotFound);
    pf::RegKeyInfo after;
    ASSERT_EQ(seen.queryInfoKey(classes, after), pf::status::Success);
    // Exactly one subkey fewer under the other name.
    EXPECT_EQ(after.subKeys + 1, before.subKeys);
    std::vector<std::string> names;
    char name[256];
    // Enumerates until a call fails, collecting every name the other name's view still shows.
    for (std::uint32_t i = 0; seen.enumKey(classes, i, name, sizeof name) == pf::status::Success; ++i) {
      names.emplace_back(name);
    }
    EXPECT_EQ(std::find(names.begin(), names.end(), ".demo"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), ".other"), names.end());
    // A value deleted under one name is gone under the other.
    ASSERT_EQ(seen.openKey(c.deletedUnder == pf::HKEY_CLASSES_ROOT ? pf::HKEY_CLASSES_ROOT : pf::HKEY_LOCAL_MACHINE,
                           c.deletedUnder == pf::HKEY_CLASSES_ROOT ? ".other" : "Software\\Classes\\.other",
                           pf::regaccess::AllAccess, key),
              pf::status::Success);
    ASSERT_EQ(seen.deleteValue(key, ""), pf::status::Success);
    seen.closeKey(key);
    ASSERT_EQ(seen.openKey(classes, ".other", pf::regaccess::QueryValue, key), pf::status::Success);
    std::uint32_t size = 0;
    // Only the size is asked for, with the type and data pointers null; the value deleted under
    // the other name is missing here.
    EXPECT_EQ(seen.queryValue(key, "", nullptr, nullptr, &size), pf::status::FileNotFound);
    pf::RegKeyInfo values;
    ASSERT_EQ(seen.queryInfoKey(key, values), pf::status::Success);
    // The key's value count shows the deletion too.
    EXPECT_EQ(values.values, 0u);
    seen.closeKey(key);
    seen.closeKey(classes);
  }
}

}  // namespace
}  // namespace pgv::test
