// File selection of a folder shred.

#include "engine/shredder/FileFilter.h"

#include <algorithm>

#include "platform/Codepage.h"

namespace pgv::engine {
namespace {

// Case mapping is applied to each UTF-16 unit on its own.
std::u16string upperCased(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(), platform::upperCase);
  return text;
}

std::u16string lowerCased(std::u16string text) {
  std::transform(text.begin(), text.end(), text.begin(), platform::foldCase);
  return text;
}

}  // namespace

// The extension is converted to UTF-16 once. A zero for both sizes means no size window.
FileFilter::FileFilter(std::string extension, double minBytes, double maxBytes)
    : extension_(platform::utf8ToUtf16(extension)), minBytes_(minBytes), maxBytes_(maxBytes) {}

bool FileFilter::selects(const std::string& name, std::uint64_t length) const {
  // "*" without a size window takes every file: no name need be looked at.
  if (extension_ == u"*" && minBytes_ == 0 && maxBytes_ == 0) return true;
  const std::u16string name16 = platform::utf8ToUtf16(name);
  // Example with extension "readme": "README" passes ruleA. With "txt", "a.txt" passes ruleB.
  return ruleA(name16) || ruleB(name16, length);
}

// Shredder hands this copy to sub-folders, so there only names decide.
FileFilter FileFilter::withoutSizeWindow() const {
  FileFilter copy = *this;
  copy.minBytes_ = 0;
  copy.maxBytes_ = 0;
  return copy;
}

bool FileFilter::ruleA(const std::u16string& name) const {
  // Only dotless names are compared here, with both sides upper-cased.
  return name.find(u'.') == std::u16string::npos && upperCased(name) == upperCased(extension_);
}

bool FileFilter::ruleB(const std::u16string& name, std::uint64_t length) const {
  const auto dot = name.rfind(u'.');
  // A dotless name is compared whole, so "txt" also passes ruleB for extension "txt".
  const std::u16string afterDot = dot == std::u16string::npos ? name : name.substr(dot + 1);
  if (extension_ != u"*" && lowerCased(afterDot) != extension_) return false;
  if (minBytes_ == 0 && maxBytes_ == 0) return true;
  const auto bytes = static_cast<double>(length);
  // The window is inclusive: with min 100 and max 200, a 200-byte file passes and a 201-byte file
  // does not.
  return minBytes_ <= bytes && bytes <= maxBytes_;
}

}  // namespace pgv::engine
