#pragma once
// Netscape: the traces of Netscape and Mozilla profiles. See engine/api/Netscape.h.

#include <optional>
#include <string>

#include "engine/api/Netscape.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class Netscape : public pgv::Netscape {
 public:
  // Finds the profile folder and derives the paths of the profile files.
  Netscape();

  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  void GetNSProfiles() override;
  std::string GetCachePath() override { return cache_; }
  std::string GetHistoryFile() override { return history_; }
  std::string GetBookmarksFile() override { return bookmarks_; }

  Variant Delete_History() override;
  Variant Delete_Cache() override;
  Variant Delete_Cookies() override;
  Variant Delete_Mail() override;
  Variant Delete_AutoComplete() override;

  const std::string& profileFolder() const { return profile_; }

 private:
  // The profile folder followed by suffix; nothing when there is no profile folder.
  std::optional<std::string> inProfile(const char* suffix) const;
  std::optional<std::string> derived(const std::string& path) const;
  // Profiles whose path contains "mozilaa" keep their cookies with Internet Explorer.
  bool isMozilaaProfile() const;

  LogRelay relay_;
  std::string profile_;
  std::string cache_;
  std::string history_;
  std::string bookmarks_;
  std::string cookies_;
  std::string formHistory_;
};

}  // namespace pgv::engine
