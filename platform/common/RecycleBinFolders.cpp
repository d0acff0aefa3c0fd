// The bin folders of the fixed drives and their files.

#include "platform/common/RecycleBinFolders.h"

#include <cctype>
#include <string_view>

namespace pgv::platform {
namespace {

constexpr const char* kBinNames[] = {"RECYCLER", "Recycled", "$Recycle.Bin"};

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool isIndexFile(const std::string& name) { return equalsNoCase(name, "INFO2") || equalsNoCase(name, "INFO"); }

bool isRealFolder(const FindEntry& entry) {
  return (entry.attributes & attr::Directory) && !(entry.attributes & attr::ReparsePoint);
}

// The bin itself, a per-user bin in it, or anything deleted into one of them.
enum class BinLevel { Bin, PerUser, Inside };

void listFolder(Files& files, const std::string& folder, BinLevel level, BinIndex index,
                std::vector<RecycledItem>& items) {
  std::vector<FindEntry> entries;
  if (files.find(folder + "\\*", entries) != status::Success) return;
  for (const FindEntry& entry : entries) {
    if (isDotEntry(entry.name)) continue;
    if (level != BinLevel::Inside && isBinMarker(entry.name)) continue;
    if (level != BinLevel::Inside && index == BinIndex::Kept && !isRealFolder(entry) && isIndexFile(entry.name)) continue;
    const std::string path = folder + "\\" + entry.name;
    if (!isRealFolder(entry)) {
      // A link is a file of its own here, whatever it points at.
      items.push_back(RecycledItem{path, (entry.attributes & attr::ReparsePoint) ? 0 : entry.size});
      continue;
    }
    const bool perUser = level == BinLevel::Bin && isPerUserBin(entry.name);
    listFolder(files, path, perUser ? BinLevel::PerUser : BinLevel::Inside, index, items);
  }
}

}  // namespace

bool isPerUserBin(const std::string& name) { return name.size() > 2 && (name[0] == 'S' || name[0] == 's') && name[1] == '-'; }

bool isBinMarker(const std::string& name) { return equalsNoCase(name, "desktop.ini"); }

std::vector<std::string> recycleBinFolders(Files& files) {
  std::vector<std::string> bins;
  for (const std::string& root : files.logicalDrives()) {
    if (files.driveType(root) != drivetype::Fixed) continue;
    for (const char* name : kBinNames) {
      const std::string bin = root + name;
      const std::uint32_t a = files.attributes(bin);
      // A bin that is a link is never entered: its content is somewhere else.
      if (a == attr::Invalid || !(a & attr::Directory) || (a & attr::ReparsePoint)) continue;
      bins.push_back(bin);
    }
  }
  return bins;
}

void listRecycleBin(Files& files, const std::string& bin, BinIndex index, std::vector<RecycledItem>& items) {
  listFolder(files, bin, BinLevel::Bin, index, items);
}

}  // namespace pgv::platform
