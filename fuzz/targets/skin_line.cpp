// The skin protocol: lines of JSON from a skin, decoded and delivered by the skin host
// to a shown window, the tray, the timers, the clock and the folder listing, and the
// argument text of a command split as the command handlers split it. The input is the
// lines, separated by line ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/TextHelpers.h"
#include "fuzz/support/FuzzMachine.h"
#include "platform/skin/JsonSkinHost.h"

namespace skin = pgv::platform::skin;

namespace {

// A host whose events and diagnostics go nowhere; ending the program is a finding, since
// no line of a skin may end it.
class QuietHost : public skin::JsonSkinHost {
 public:
  using JsonSkinHost::JsonSkinHost;

 protected:
  void writeEvent(const std::string& json) override { (void)json; }
  void writeDiagnostic(const std::string& text) override { (void)text; }
  [[noreturn]] void terminate(int code) override { pgv::fuzz::fail("a skin line ended the program: " + std::to_string(code)); }
};

// Reads a command's arguments the way the handlers do.
class Window : public pgv::platform::SkinCommandListener {
 public:
  void FSCommand(const std::string& command, const std::string& args) override {
    (void)pgv::engine::upperText(command);
    for (const std::string& field : pgv::engine::splitText(pgv::engine::StripBars(args), '|')) {
      (void)pgv::engine::trimBlanks(field);
    }
  }
};

class Tray : public pgv::platform::SkinHostListener {
 public:
  void trayRestore() override {}
  void trayMouse(int button) override { (void)button; }
  void trayMenuItem(const std::string& id) override { (void)id; }
  void timer(const std::string& name) override { (void)name; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  skin::JsonSkinHostOptions options;
  options.manualTimers = true;
  options.settableClock = &machine.platform().clock();
  QuietHost host(options);
  Tray tray;
  host.setListener(&tray);
  host.setTray(true, "tip");
  host.startTimer("tick", 1000);
  host.setListingHook([](const std::string& path) {
    skin::FolderListing listing;
    listing.found = !path.empty();
    listing.folders.push_back(path);
    return listing;
  });
  Window listener;
  auto window = host.createWindow("main", listener);
  window->show(false);

  std::vector<std::string> lines;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  host.postLines(std::move(lines));
  host.pump();
  return 0;
}
