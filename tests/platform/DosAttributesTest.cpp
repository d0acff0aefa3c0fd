// The hidden and system attributes of the portable backend, kept where Wine keeps them.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

namespace attr = platform::attr;

// Reads the raw user.DOSATTRIB value as text, at most 31 bytes. A missing attribute yields "none"
// so it can be compared with the expected strings.
std::string storedForm(const std::string& hostPath) {
  char data[32] = {};
  const ssize_t n = ::getxattr(hostPath.c_str(), "user.DOSATTRIB", data, sizeof data - 1);
  return n < 0 ? "none" : std::string(data, static_cast<std::size_t>(n));
}

TEST(DosAttributes, HiddenAndSystemAreStoredAsWineStoresThem) {
  TestMachine machine;
  platform::Files& files = machine.platform().files();
  // The file is created directly on the host, so it starts with no stored attribute.
  std::ofstream(machine.hostC("cache.db")) << "x";
  ASSERT_EQ(files.createDirectory("C:\\Folder"), platform::status::Success);
  struct Case {
    const char* path;
    const char* host;
    std::uint32_t set;
    std::uint32_t readBack;  // of the bits hidden, system, read-only
    const char* stored;
  } cases[] = {
      {"C:\\cache.db", "cache.db", attr::Hidden | attr::System, attr::Hidden | attr::System, "0x6"},
      {"C:\\cache.db", "cache.db", attr::Hidden | attr::ReadOnly, attr::Hidden | attr::ReadOnly, "0x2"},
      {"C:\\cache.db", "cache.db", attr::Normal, 0, "none"},
      {"C:\\Folder", "Folder", attr::System, attr::System, "0x4"},
      {"C:\\Folder", "Folder", attr::ReadOnly, 0, "none"},
  };
  // Only these three bits are compared; any other bits the backend reports are masked out.
  const std::uint32_t bits = attr::Hidden | attr::System | attr::ReadOnly;
  // From the cases: Hidden is stored as 0x2 and System as 0x4. ReadOnly is never stored in the
  // attribute, and Normal removes it. ReadOnly still reads back on a file but reads back as 0 on a
  // folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.set));
    // The same bits must read back through attributes, fileInfo and find alike.
    ASSERT_EQ(files.setAttributes(c.path, c.set), platform::status::Success);
    EXPECT_EQ(storedForm(machine.hostC(c.host)), c.stored);
    EXPECT_EQ(files.attributes(c.path) & bits, c.readBack);
    platform::FindEntry info;
    ASSERT_EQ(files.fileInfo(c.path, info), platform::status::Success);
    EXPECT_EQ(info.attributes & bits, c.readBack);
    std::vector<platform::FindEntry> found;
    ASSERT_EQ(files.find(c.path, found), platform::status::Success);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].attributes & bits, c.readBack);
  }
  // Samba's ASCII form written by someone else (Wine) is read too.
  ASSERT_EQ(::setxattr(machine.hostC("cache.db").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  // The value "0x22" was written by another program. Under the mask it reads back as Hidden alone,
  // matching Hidden = 0x2 from the cases above.
  EXPECT_EQ(files.attributes("C:\\cache.db") & bits, attr::Hidden);
  // A hidden read-only file is deleted once its attributes are cleared.
  ASSERT_EQ(files.setAttributes("C:\\cache.db", attr::Hidden | attr::ReadOnly), platform::status::Success);
  // Attributes are cleared to Normal before the delete, and the delete is then expected to
  // succeed.
  ASSERT_EQ(files.setAttributes("C:\\cache.db", attr::Normal), platform::status::Success);
  EXPECT_EQ(files.deleteFile("C:\\cache.db"), platform::status::Success);
}

}  // namespace
}  // namespace pgv::test
