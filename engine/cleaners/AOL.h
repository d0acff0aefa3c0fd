#pragma once
// AOL: the temporary files and downloads of AOL 5.0 and 6.0. See engine/api/AOL.h.

#include <string>

#include "engine/api/AOL.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class AOL : public pgv::AOL {
 public:
  // Reads the Windows directory.
  AOL();

  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  Variant CleanAOLTemp() override;
  std::int32_t CleanAOLDownloads() override;

 private:
  // Empties the folder below the Windows drive named by each suffix, in order.
  void cleanFolders(const char* const (&suffixes)[2]);

  LogRelay relay_;
  std::string windowsDirectory_;
};

}  // namespace pgv::engine
