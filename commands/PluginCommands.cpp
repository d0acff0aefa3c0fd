// The plug-in commands of the main window.

#include "commands/PluginCommands.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/api/Misc_Functions.h"
#include "engine/api/Plugins.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "platform/Codepage.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

using engine::skipFailure;

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void set(Program& program, const std::string& name, const std::string& value) {
  program.main->skin().SetVariable(name, value);
}

std::string get(Program& program, const std::string& name) { return program.main->skin().GetVariable(name); }

// The plain message box, which does not hold the skin up.
void notify(Program& program, const char* key) {
  platform::Shell* shell = program.platform.shell();
  if (shell) shell->messageBox(program.texts->lookup(key));
}

// The window's `pl` during a cleaning: its log messages go to the live log view, with
// pending input processed first so that the skin stays responsive.
class PluginCleaning : public PluginsListener {
 public:
  // The object registers itself as the listener. The destructor body clears it before pl_ is
  // destroyed, so the Plugins object is left without a listener before this object goes away.
  explicit PluginCleaning(Program& program) : program_(program), pl_(program.engine.create<pgv::Plugins>()) {
    pl_->setListener(this);
  }
  ~PluginCleaning() override { pl_->setListener(nullptr); }
  PluginCleaning(const PluginCleaning&) = delete;
  PluginCleaning& operator=(const PluginCleaning&) = delete;

  void run(const std::string& args) {
    std::vector<std::string> names = engine::splitText(args, '|');
    names.pop_back();  // the piece after the last "|"
    std::vector<Plugin> list = pl_->Load_Extra_plugins();
    // Names are matched without regard to case. A name given twice cleans that plug-in twice, and
    // each clean's failure is skipped alone.
    for (Plugin& plugin : list) {
      for (const std::string& name : names) {
        if (platform::equalsNoCase(plugin.Name, name)) skipFailure([&] { pl_->cleanPlugin(plugin); });
      }
    }
  }

  // Pending input is pumped before each message, so the skin keeps handling commands during a long
  // cleaning.
  void ShowLog(const std::string& Msg) override {
    program_.host.pump();
    program_.main->engineLog().ShowLog(Msg);
  }

 private:
  Program& program_;
  std::unique_ptr<pgv::Plugins> pl_;
};

}  // namespace

// If loading throws, the list stays empty and damaged stays false, so no message is shown. Each
// name is prefixed with "|" before StripBars runs over the joined text.
void sendPluginList(Program& program, bool installedOnly) {
  std::vector<Plugin> list;
  bool damaged = false;
  skipFailure([&] {
    auto plugins = program.engine.create<pgv::Plugins>();
    list = plugins->Load_Extra_plugins();
    damaged = plugins->FileState() == PluginsFileState::Damaged;
  });
  if (damaged) skipFailure([&] { notify(program, "msgPluginsDamaged"); });
  std::string joined;
  for (const Plugin& plugin : list) {
    if (!installedOnly || plugin.Exists) joined += "|" + plugin.Name;
  }
  joined = engine::StripBars(joined);
  // An empty list counts 0 rather than splitting an empty string.
  const std::size_t count = joined.empty() ? 0 : engine::splitText(joined, '|').size();
  skipFailure([&] {
    // The ticks are set before the count and the names. A failed set stops the remaining ticks but
    // not the steps after it.
    for (std::size_t k = 0; k < count; ++k) set(program, "_root.valueOfItems" + std::to_string(k), "false");
  });
  skipFailure([&] {
    set(program, "_root.NumberOfItems", std::to_string(count));
    set(program, "_root.NamesOfItems", engine::upperText(joined));
  });
  skipFailure([&] { set(program, "_root.ReLoadThePluginList", "1"); });
}

// Each field is read in its own step, so a failed read leaves only that field at its default and
// the plug-in is still added.
Flow pluginNew(Program& program, std::string_view, const std::string&) {
  Plugin P;
  // The editor's fields in this order; registry paths lose the blank after a backslash.
  const auto keyList = [&](const char* name) {
    std::string text = get(program, name);
    replaceAll(text, "\\ ", "\\");
    return engine::StripBars(text);
  };
  skipFailure([&] { P.Name = engine::StripBars(get(program, "_root.PluginNameVlaue_Reg_New")); });
  skipFailure([&] { P.App = engine::StripBars(get(program, "_root.ListOneValues2")); });
  skipFailure([&] { P.Cat = engine::StripBars(get(program, "_root.PluginCategoryVlaue_Reg_New")); });
  skipFailure([&] { P.SetFCList = engine::StripBars(get(program, "_root.ListOneValues4")); });
  skipFailure([&] { P.SetRCList = keyList("_root.ListOneValues3"); });
  skipFailure([&] { P.SetFOCList = keyList("_root.ListOneValues5"); });
  skipFailure([&] { P.Detect = keyList("_root.ListOneValues"); });
  // Stays null for engine error numbers not listed here and for any other exception, which then
  // shows nothing.
  const char* problem = nullptr;
  try {
    auto plugins = program.engine.create<pgv::Plugins>();
    plugins->AddPlugin(P);
  } catch (const EngineError& e) {
    if (e.number() == kPluginsFileDamaged) problem = "msgPluginNotAddedDamaged";
    else if (e.number() == kPluginNameInvalid) problem = "msgPluginNoName";
    else if (e.number() == kPluginsFileNotSaved) problem = "msgPluginNotSaved";
  } catch (const std::exception&) {
  }
  if (problem) skipFailure([&] { notify(program, problem); });
  return Flow::Continue;
}

Flow pluginBrowseFile(Program& program, std::string_view, const std::string&) {
  platform::Shell* shell = program.platform.shell();
  if (!shell) return Flow::Continue;
  // A cancelled dialog adds nothing, not even an earlier choice.
  const std::string file = shell->openFileDialog().value_or("");
  // The file name is set before the flag that tells the skin to add it.
  if (file.empty()) return Flow::Continue;
  set(program, "_root.FileName_FF", file);
  set(program, "_root.AddFFNow", "1");
  return Flow::Continue;
}

Flow pluginBrowseFolder(Program& program, std::string_view, const std::string&) {
  auto misc = program.engine.create<pgv::Misc_Functions>();
  const std::string folder = misc->BrowseForFolder(program.main->hWnd());
  // An empty result, as from a cancelled chooser, changes nothing.
  if (folder.empty()) return Flow::Continue;
  set(program, "_root.FolderName_FF", folder);
  set(program, "_root.AddFFNow2", "1");
  return Flow::Continue;
}

Flow cleanPlugins(Program& program, std::string_view, const std::string& args) {
  // The cleaning object lives inside the step. A failure in construction or in the run ends the
  // command quietly, and the destructor detaches the listener on either path.
  skipFailure([&] {
    PluginCleaning pl(program);
    pl.run(args);
  });
  return Flow::Continue;
}

Flow sendInstalledPlugins(Program& program, std::string_view, const std::string&) {
  sendPluginList(program, true);
  // The reload flag is set once more after the one sendPluginList already set.
  skipFailure([&] { set(program, "_root.ReLoadThePluginList", "1"); });
  return Flow::Continue;
}

Flow sendAllPlugins(Program& program, std::string_view, const std::string&) {
  sendPluginList(program, false);
  return Flow::Continue;
}

}  // namespace pgv::shell
