/*
 * Sets up each cleaner test's machine with one user's Windows XP folders and a recording shell,
 * and gives tests registry and file helpers addressed by full Windows paths. The registry helpers
 * pass a full key such as "HKEY_CURRENT_USER\Software\x" through addressed, which yields a
 * cRegistry with root, section and value name set; they then write or read a Variant through it.
 * The file helpers go through the machine platform's file layer. put and makeFolder create missing
 * parent folders first, and any failure throws std::runtime_error.
 */
#include "tests/cleaners/CleanerFixture.h"

#include <stdexcept>

#include "engine/services/cRegistry.h"

namespace pgv::test {
namespace {

using engine::cRegistry;

// "HKEY_CURRENT_USER\Software\x" -> the root and "Software\x".
cRegistry addressed(const std::string& fullKey, const std::string& name) {
  const auto cut = fullKey.find('\\');
  const std::string rootName = fullKey.substr(0, cut);
  std::int32_t root = 0;
  // Only these three roots are recognised. Any other prefix, such as "HKEY_USERS", leaves root at
  // 0 and throws std::invalid_argument.
  for (std::int32_t r : {engine::HKEY_CLASSES_ROOT, engine::HKEY_CURRENT_USER, engine::HKEY_LOCAL_MACHINE}) {
    if (engine::rootKeyName(r) == rootName) root = r;
  }
  if (root == 0) throw std::invalid_argument("no root in " + fullKey);
  cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(fullKey.substr(cut + 1));
  reg.setValueKey(name);
  return reg;
}

}  // namespace

// Installs the recording shell on the platform, so programs the cleaners start are noted in
// shell.starts instead of run.
CleanerTest::CleanerTest() {
  machine.platform().setShell(&shell);
  const std::string profile = kProfile;
  // makeFolder also creates missing parents, but the folders are listed parent first anyway.
  // kProfile is "C:\Documents and Settings\tester".
  for (const char* folder : {"C:\\WINDOWS", "C:\\WINDOWS\\Temp", "C:\\Documents and Settings", kProfile}) makeFolder(folder);
  const std::pair<const char*, const char*> folders[] = {
      {"Local Settings", "\\Local Settings"},
      {"Recent", "\\Recent"},
      {"Templates", "\\Templates"},
      {"CD Burning", "\\Local Settings\\Application Data\\Microsoft\\CD Burning"},
  };
  for (const auto& [name, relative] : folders) {
    // Seeds four values under Shell Folders, each kProfile plus a relative part. For example,
    // "Recent" becomes "C:\Documents and Settings\tester\Recent". Of these, only Local Settings is
    // created as a folder below; Recent, Templates and CD Burning are named but not made.
    setText(std::string("HKEY_CURRENT_USER\\") + kShellFolders, name, profile + relative);
  }
  makeFolder(profile + "\\Local Settings");
  makeFolder(profile + "\\Local Settings\\Temp");
}

void CleanerTest::setText(const std::string& key, const std::string& name, const std::string& value) {
  cRegistry reg = addressed(key, name);
  reg.setValueType(engine::REG_SZ);
  reg.setValue(Variant(value));
}

void CleanerTest::setDword(const std::string& key, const std::string& name, std::int32_t value) {
  cRegistry reg = addressed(key, name);
  reg.setValueType(engine::REG_DWORD);
  reg.setValue(Variant(value));
}

std::optional<std::string> CleanerTest::text(const std::string& key, const std::string& name) {
  cRegistry reg = addressed(key, name);
  // The default is an empty Variant, so a missing value reads as empty and returns nullopt.
  reg.setDefault(Variant());
  const Variant v = reg.Value();
  if (v.isEmpty()) return std::nullopt;
  return v.toText();
}

std::optional<std::int32_t> CleanerTest::dword(const std::string& key, const std::string& name) {
  cRegistry reg = addressed(key, name);
  const Variant v = reg.Value();
  // A missing value or one that is not an integer gives nullopt; only integer values are returned.
  if (!v.isInteger()) return std::nullopt;
  return v.toLong();
}

bool CleanerTest::keyExists(const std::string& key) { return addressed(key, "").KeyExists(); }

void CleanerTest::put(const std::string& path, const std::string& content) {
  // The parent folder is created first. For example, "C:\a\b.txt" makes "C:\a", along with any
  // missing ancestors.
  makeFolder(path.substr(0, path.rfind('\\')));
  std::unique_ptr<platform::FileHandle> file;
  // CreateAlways replaces an existing file, and the content is written in a single write call. A
  // failure to open or to write throws.
  if (machine.platform().files().open(path, platform::OpenMode::CreateAlways, file) != platform::status::Success) {
    throw std::runtime_error("cannot write " + path);
  }
  std::uint32_t written = 0;
  if (file->write(content.data(), static_cast<std::uint32_t>(content.size()), written) != platform::status::Success) {
    throw std::runtime_error("cannot write " + path);
  }
}

void CleanerTest::makeFolder(const std::string& path) {
  platform::Files& files = machine.platform().files();
  // Recursion stops at the first existing ancestor, so only the missing tail of the path is
  // created.
  if (files.attributes(path) != platform::attr::Invalid) return;
  const auto cut = path.rfind('\\');
  // cut > 2 keeps the recursion from reaching the drive itself. In "C:\WINDOWS", cut is 2, so
  // "C:\WINDOWS" is created directly without recursing to "C:".
  if (cut != std::string::npos && cut > 2) makeFolder(path.substr(0, cut));
  const platform::Status s = files.createDirectory(path);
  // AlreadyExists is accepted as well as Success, so a folder that appears between the check and
  // the create is not an error.
  if (s != platform::status::Success && s != platform::status::AlreadyExists) {
    throw std::runtime_error("cannot create " + path);
  }
}

bool CleanerTest::exists(const std::string& path) {
  return machine.platform().files().attributes(path) != platform::attr::Invalid;
}

std::string CleanerTest::host(const std::string& path) { return machine.platform().files().hostPath(path); }

}  // namespace pgv::test
