#pragma once
// WinePrefix: the throw-away files of a Wine prefix of the modern Windows layout. See
// engine/api/WinePrefix.h.

#include <optional>
#include <string>

#include "engine/api/WinePrefix.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv {
class Shredder;
}

namespace pgv::engine {

class WinePrefix : public pgv::WinePrefix {
 public:
  // Reads the user's Local AppData folder and the Windows directory.
  WinePrefix();

  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  bool IsModernLayout() override { return localAppData_.has_value(); }
  Variant CleanTempFolders() override;
  Variant CleanCrashDumps() override;
  Variant CleanBrowserCaches() override;
  Variant CleanShaderCaches() override;
  Variant CleanRegistryBackups() override;

 private:
  // Shreds what is inside folder (a path below the machine's C: drive, no link on the
  // way, not a link itself); the folders stay. With olderThan, only files last written
  // before that time (seconds since 1970).
  void emptyFolder(pgv::Shredder& sh, const std::optional<std::string>& folder,
                   std::optional<std::int64_t> olderThan = std::nullopt);

  LogRelay relay_;
  std::optional<std::string> localAppData_;  // "C:\users\<name>\AppData\Local", only of the modern layout
  std::optional<std::string> windowsTemp_;
};

}  // namespace pgv::engine
