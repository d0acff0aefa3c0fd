#pragma once
// The few YAML records of the game managers that the prefix search reads, through
// yaml-cpp. The files are untrusted: a text that is not YAML, or whose records have the
// wrong shape, gives nullopt and a reason.

#include <optional>
#include <string>
#include <string_view>

namespace pgv::platform {

// A Lutris game's configuration ("games/<slug>-<n>.yml").
struct LutrisGame {
  std::string name;    // its top-level "name", where Lutris wrote one
  std::string prefix;  // "game: prefix:", "" when the game has none (not a Wine game)
  std::string exe;     // "game: exe:", ""
};
std::optional<LutrisGame> readLutrisGame(std::string_view text, std::string& error);

// Bottles' "data.yml": its "custom_bottles_path", "" when not set.
std::optional<std::string> readBottlesCustomPath(std::string_view text, std::string& error);

// A bottle's "bottle.yml": its "Name", "" when not set.
std::optional<std::string> readBottleName(std::string_view text, std::string& error);

}  // namespace pgv::platform
