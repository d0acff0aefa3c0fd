// The portable type-library reader against Wine's own LoadTypeLibEx: the same files —
// Wine's modules and .tlb files, and the DLLs the project writes for its demo machine —
// opened by the Win32 backend under Wine (the typelib-probe program of the Windows
// build) and by the portable backend must give the same LIBIDs and the same failures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/common/TypeLibImageWriter.h"
#include "platform/portable/MachineFolder.h"
#include "platform/portable/PortableTypeLibReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/WineHost.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

const std::string kWineModules = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/";

std::string capture(const std::string& command) { return runShell(command).output; }

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An SLTG library complete enough for Wine's loader, written from the format's
// description: the header ("SLTG", two file blocks, the first block 1), one block entry,
// "\1CompObj\0dir\0", no index strings, 9 padding bytes, then the library block: magic
// 0x51CC, reserved words, three absent counted strings, help context, syskind, lcid,
// reserved, flags, version 1.0, the LIBID; 0x40 bytes; a word and the name table's
// offset from the block; the name table (0xFFFF, 0x216 bytes) and the library's name.
std::vector<std::uint8_t> sltgLibrary(const platform::GuidBytes& libid) {
  std::vector<std::uint8_t> block;
  for (std::uint64_t word : {0x51CC, 3, 0, 0xFFFF, 0xFFFF, 0xFFFF}) put(block, word, 2);
  put(block, 0, 4);
  put(block, 1, 2);
  put(block, 0x409, 2);
  put(block, 0, 4);
  for (std::uint64_t word : {0, 1, 0}) put(block, word, 2);
  block.insert(block.end(), libid.begin(), libid.end());
  block.insert(block.end(), 0x40, 0xFF);
  put(block, 0, 2);
  put(block, block.size() + 4, 4);
  put(block, 0xFFFF, 2);
  block.insert(block.end(), 0x216, 0);
  for (char c : std::string("SltgLib")) block.push_back(static_cast<std::uint8_t>(c));
  block.push_back(0);
  std::vector<std::uint8_t> out;
  put(out, 0x47544C53, 4);
  for (std::uint64_t word : {2, 9, 0, 1}) put(out, word, 2);
  for (std::uint64_t dword : {0x000204FFull, 0ull, 0xC0ull, 0x46000000ull, 0x44ull, 0xFFFF0000ull}) put(out, dword, 4);
  put(out, block.size(), 4);
  put(out, 0, 2);
  put(out, 0, 2);
  const char magic[] = "\1CompObj\0dir";
  out.insert(out.end(), magic, magic + sizeof magic);
  out.insert(out.end(), 9, 0);
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

// A prefix for one run: the shared pristine prefix (booted once per build folder, as
// the Windows build tests do) with its files linked and its registry files copied.
std::string freshPrefix(const std::string& wine, const TempDir& dir, std::string& skip) {
  const std::string pristine = std::string(PGV_BINARY_DIR) + "/wine-program-pristine";
  {
    BuildFolderLock lock(pristine + ".lock");
    skip = bootPrefixOnce(wine, pristine);
  }
  if (!skip.empty()) return {};
  const std::string prefix = dir / "prefix";
  if (!clonePrefix(pristine, prefix)) skip = "could not copy the prefix " + pristine;
  return prefix;
}

TEST(TypeLibReaderUnderWine, PortableReaderAgreesWithLoadTypeLibEx) {
  const std::string probe = windowsBuildFolder() + "/typelib-probe.exe";
  if (!fs::exists(probe)) GTEST_SKIP() << "no " << probe << " (make test builds it with the win64 preset)";
  const std::string wine = findWineLoader();
  if (wine.empty()) GTEST_SKIP() << "no Wine loader that runs here";
  if (!fs::exists(kWineModules)) GTEST_SKIP() << "Wine's modules are not in " << kWineModules;

  TempDir dir;
  const std::string machine = dir / "machine";
  std::string error;
  ASSERT_EQ(platform::portable::MachineFolder::createLayout(machine, error), platform::status::Success) << error;
  const std::string files = machine + "/drive_c/t";
  fs::create_directories(files);
  // Wine's modules that carry a type library, and some that do not.
  const std::u16string typelib = u"TYPELIB";
  const std::string marker(reinterpret_cast<const char*>(typelib.data()), typelib.size() * 2);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kWineModules)) {
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool carries = bytes.find(marker) != std::string::npos;
    if (carries || name == "kernel32.dll" || name == "ole32.dll" || name == "notepad.exe") {
      fs::copy_file(entry.path(), files + "/" + name);
      names.push_back(name);
    }
  }
  // What the project writes: its demo DLL in both PE forms, a bare library named .dll,
  // damaged copies, and SLTG libraries on their own and in a DLL.
  const auto libid = platform::makeGuid(0x6A1B2C3D, 0x5E6F, 0x4A70, {0x8B, 0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C});
  const auto msft = platform::msftLibraryImage(libid, 1, 0);
  const auto pe32 = platform::peImageWithTypeLib(msft, platform::PeKind::Pe32);
  const std::map<std::string, std::vector<std::uint8_t>> written = {
      {"demo32.dll", pe32},
      {"demo64.dll", platform::peImageWithTypeLib(msft, platform::PeKind::Pe32Plus)},
      {"bare.dll", msft},
      {"cut.dll", {pe32.begin(), pe32.begin() + 0x180}},
      {"text.dll", {'h', 'e', 'l', 'l', 'o'}},
      {"sltg.tlb", sltgLibrary(libid)},
      {"sltg32.dll", platform::peImageWithTypeLib(sltgLibrary(libid), platform::PeKind::Pe32)},
  };
  for (const auto& [name, bytes] : written) {
    writeBytes(files + "/" + name, bytes);
    names.push_back(name);
  }

  std::string skip;
  const std::string prefix = freshPrefix(wine, dir, skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  // The probe reaches the files through Wine's Z: drive, the host's root.
  std::string command = "WINEPREFIX=" + shellQuoted(prefix) + " WINEDEBUG=-all DISPLAY= " + wine + " " + shellQuoted(probe);
  for (const std::string& name : names) command += " " + shellQuoted("Z:" + files + "/" + name);
  const std::string output = capture(command);
  runShell("WINEPREFIX=" + shellQuoted(prefix) + " wineserver -w");
  std::map<std::string, std::string> byWine;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string path = line.substr(0, tab);
    const std::string rest = line.substr(tab + 1);
    byWine[path.substr(path.find_last_of("/\\") + 1)] = rest.substr(0, rest.find('\t'));
  }
  ASSERT_EQ(byWine.size(), names.size()) << output;

  platform::portable::MachineFolder folder(machine);
  platform::portable::PortableTypeLibReader reader(folder);
  int libraries = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    platform::TypeLibInfo info;
    const std::string ours = reader.open("C:\\t\\" + name, info) == platform::status::Success ? info.guid : "FAIL";
    const std::string theirs = byWine[name].starts_with("FAIL") ? "FAIL" : byWine[name];
    EXPECT_EQ(ours, theirs);
    if (ours != "FAIL") ++libraries;
  }
  EXPECT_GE(libraries, 40);
  // The project's own files open on both sides.
  for (const char* name : {"demo32.dll", "demo64.dll", "bare.dll", "sltg.tlb", "sltg32.dll"}) {
    EXPECT_EQ(byWine[name], platform::guidRegistryForm(libid)) << name;
  }
}

}  // namespace
}  // namespace pgv::test
