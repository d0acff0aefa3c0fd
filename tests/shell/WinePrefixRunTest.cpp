// The Wine prefix run through the program: each flag position cleans its own traces, in
// the order of the page's tick boxes.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

class WinePrefixRunTest : public ShellTest {};

TEST_F(WinePrefixRunTest, EachFlagPositionCleansItsOwnTraces) {
  setValue(platform::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
           "Local AppData", "C:\\users\\me\\AppData\\Local");
  const std::string local = hostC("users/me/AppData/Local/");
  // One trace per position: temp, crash dumps, browser caches, shader caches, registry copies.
  const std::string traces[] = {local + "Temp/old.tmp", local + "CrashDumps/a.dmp", local + "App/GPUCache/data_0",
                                local + "D3DSCache/s.bin", machine() + "/system.reg.old"};
  for (const std::string& trace : traces) writeHostFile(trace, "trace");
  using namespace std::chrono;
  const auto old = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - 3 * 86400;
  const timespec times[2] = {{old, 0}, {old, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, traces[0].c_str(), times, 0), 0);

  for (std::size_t at = 0; at < std::size(traces); ++at) {
    SCOPED_TRACE(at);
    std::string flags;
    for (std::size_t i = 0; i < std::size(traces); ++i) flags += std::string(i ? "," : "") + (i == at ? "1" : "0");
    auto session = startAndWait();
    session->command("mainfrm", "IDC_FS_WINEPREFIX", flags);
    session->untilIdle();
    session->closeInput();
    Events rest;
    EXPECT_EQ(session->untilExit(rest), 0);
    for (std::size_t i = 0; i < std::size(traces); ++i) EXPECT_EQ(hostFileExists(traces[i]), i > at) << traces[i];
  }
  EXPECT_TRUE(std::filesystem::is_directory(local + "App/GPUCache"));
}

}  // namespace
}  // namespace pgv::test
