#pragma once
// ICQ: the traces of ICQ and ICQ Lite. See engine/api/ICQ.h.

#include <optional>
#include <string>

#include "engine/api/ICQ.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class ICQ : public pgv::ICQ {
 public:
  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  Variant CleanICQBookmarks() override;
  Variant CleanICQReceivedFiles() override;
  Variant CleanICQChats() override;
  std::int32_t CleanICQBrowserCache() override;

  // The ICQ Lite save folder of the first registered user; nothing without one.
  std::optional<std::string> liteSaveFolder();

 private:
  // The registered installation folder ("InstalledDir"), as stored.
  std::string installedDir();
  // The registered installation folder, or the search's when it is empty or blank.
  std::string installationFolder();
  // Shreds the files below the installation folder's sub-folder; folders stay.
  void emptyInstallationSubfolder(const char* suffix);

  LogRelay relay_;
};

}  // namespace pgv::engine
