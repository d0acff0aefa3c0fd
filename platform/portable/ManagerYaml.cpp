// The game managers' YAML records, read with yaml-cpp.

#include "platform/portable/ManagerYaml.h"

#include <yaml-cpp/yaml.h>

#include <functional>

namespace pgv::platform {
namespace {

// Parses text and hands the document to read; every yaml-cpp failure (syntax, too deep,
// a scalar where a map was expected) becomes a reason.
template <class Result>
std::optional<Result> readYaml(std::string_view text, std::string& error,
                               const std::function<Result(const YAML::Node&)>& read) {
  try {
    const YAML::Node document = YAML::Load(std::string(text));
    if (document.IsNull()) return Result{};  // an empty file: nothing recorded
    if (!document.IsMap()) {
      error = "not a YAML mapping";
      return std::nullopt;
    }
    return read(document);
  } catch (const YAML::Exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// A scalar child's text; "" when absent or null; throws for a map or a list.
std::string scalar(const YAML::Node& map, const char* key) {
  const YAML::Node node = map[key];
  if (!node || node.IsNull()) return {};
  if (!node.IsScalar()) throw YAML::Exception(node.Mark(), std::string("\"") + key + "\" is not a plain value");
  return node.as<std::string>();
}

}  // namespace

std::optional<LutrisGame> readLutrisGame(std::string_view text, std::string& error) {
  return readYaml<LutrisGame>(text, error, [](const YAML::Node& document) {
    LutrisGame game;
    game.name = scalar(document, "name");
    const YAML::Node section = document["game"];
    if (section && section.IsMap()) {
      game.prefix = scalar(section, "prefix");
      game.exe = scalar(section, "exe");
    } else if (section && !section.IsNull()) {
      throw YAML::Exception(section.Mark(), "\"game\" is not a mapping");
    }
    return game;
  });
}

std::optional<std::string> readBottlesCustomPath(std::string_view text, std::string& error) {
  return readYaml<std::string>(text, error,
                               [](const YAML::Node& document) { return scalar(document, "custom_bottles_path"); });
}

std::optional<std::string> readBottleName(std::string_view text, std::string& error) {
  return readYaml<std::string>(text, error, [](const YAML::Node& document) { return scalar(document, "Name"); });
}

}  // namespace pgv::platform
