// Saving and loading the profile's settings, and the options command.

#include "shell/Settings.h"

#include <exception>
#include <functional>

#include "engine/api/IE.h"
#include "engine/api/Misc_Functions.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/cRegistry.h"
#include "shell/Arguments.h"
#include "shell/BuildSettings.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/SkinLists.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;

// A failing step is skipped; the next one runs.
template <class Step>
void step(Step&& action) {
  engine::skipFailure(std::forward<Step>(action));
}

// A string value of HKEY_CURRENT_USER\key; "" when absent.
std::string readText(const std::string& key, std::string_view name) {
  cRegistry reg;
  return reg.ValueEx(engine::HKEY_CURRENT_USER, key, std::string(name), engine::REG_SZ, Variant(std::string()))
      .toText();
}

void writeText(const std::string& key, std::string_view name, const std::string& value) {
  cRegistry reg;
  reg.setClassKey(engine::HKEY_CURRENT_USER);
  reg.setSectionKey(key);
  reg.setValueKey(std::string(name));
  reg.setValueType(engine::REG_SZ);
  reg.setValue(Variant(value));
}

// "_root.Version": major, minor, minor again, revision.
std::string versionText() {
  const std::string minor = std::to_string(PGV_VERSION_MINOR);
  return std::to_string(PGV_VERSION_MAJOR) + "." + minor + "." + minor + "." + std::to_string(PGV_VERSION_PATCH);
}

}  // namespace

// The profile's key is the settings root plus the profile name, e.g. profile "Work" gives
// kSettingsRoot + "\Work", and the "\CheckBoxes", "\Buttons" and "\lang" subkeys used below hang
// under it.
std::string Settings::profileKey(const std::string& profile) { return std::string(kSettingsRoot) + "\\" + profile; }

// Without a current profile nothing is written, so the values are never stored directly under the
// settings root.
void Settings::saveCheckBoxes() {
  ShellState& state = program_.state;
  if (state.CurrentProfile.empty()) return;
  platform::SkinControl& fl1 = program_.main->skin();
  const std::string key = profileKey(state.CurrentProfile);
  const std::string checkBoxes = key + "\\CheckBoxes";

  // A check box that is empty or "false" is stored as "0"; any other value is stored as read, so
  // "1" stays "1" and "true" stays "true".
  for (std::string_view name : kCheckBoxList) {
    step([&] {
      const std::string value = fl1.GetVariable(std::string(name));
      writeText(checkBoxes, name, value.empty() || value == "false" ? "0" : value);
    });
  }
  // Mode values keep the word form instead: empty or "false" is stored as "false", anything else
  // as read.
  for (std::string_view name : kModeList) {
    step([&] {
      const std::string value = fl1.GetVariable(std::string(name));
      writeText(checkBoxes, name, value.empty() || value == "false" ? "false" : value);
    });
  }
  // This value holds the name of the selected mode's variable, which loadSettings later switches
  // on by name.
  step([&] { writeText(checkBoxes, "_root.ISB_WizardMode", fl1.GetVariable("_root.ISB_WizardMode")); });
  step([&] { writeText(checkBoxes, "_root.SelectedRadioBtn", fl1.GetVariable("_root.SelectedRadioBtn")); });
  // An empty language is replaced by "English" in the shared state before it is written, both to
  // the profile's lang key and to the application settings.
  step([&] {
    if (state.CurrentLanguage.empty()) state.CurrentLanguage = "English";
    writeText(key + "\\lang", "Lang", state.CurrentLanguage);
    program_.platform.settings().save(kSettingsApp, "Lang", "Lang", state.CurrentLanguage);
  });
  // The syn value goes only to the application settings, not to the profile's key.
  step([&] { program_.platform.settings().save(kSettingsApp, "ISB", "SYN", fl1.GetVariable("_root.syn")); });
}

void Settings::saveButtonStates() {
  if (program_.state.CurrentProfile.empty()) return;
  platform::SkinControl& fl1 = program_.main->skin();
  const std::string buttons = profileKey(program_.state.CurrentProfile) + "\\Buttons";
  // A button with no stored value is reset to "0" without looking at the skin; otherwise the
  // skin's "false" or "true" becomes "0" or "1", and any other shown value leaves the stored one
  // unchanged.
  for (std::string_view name : kButtonList) {
    step([&] {
      if (readText(buttons, name).empty()) {
        writeText(buttons, name, "0");
        return;
      }
      const std::string shown = fl1.GetVariable(std::string(name));
      if (shown == "false") writeText(buttons, name, "0");
      else if (shown == "true") writeText(buttons, name, "1");
    });
  }
}

void Settings::loadSettings() {
  ShellState& state = program_.state;
  platform::SkinControl& fl1 = program_.main->skin();
  const std::string key = profileKey(state.CurrentProfile);

  step([&] {
    // A profile without a stored language falls back to "ENGLISH" before the text choice is made.
    const std::string stored = readText(key + "\\lang", "Lang");
    program_.texts->chooseByMainWindowRule(stored.empty() ? "ENGLISH" : stored);
  });
  step([&] {
    // The skin is told the language changed and gets the language held in the shared state, not
    // the stored one read above.
    fl1.SetVariable("_root.langageChange", "1");
    fl1.SetVariable("_root.strCurrentLanguage", state.CurrentLanguage);
  });
  const std::string checkBoxes = key + "\\CheckBoxes";
  for (std::string_view name : kCheckBoxList) {
    step([&] {
      const std::string stored = readText(checkBoxes, name);
      // A check box with no stored value is shown as "0".
      fl1.SetVariable(std::string(name), stored.empty() ? "0" : stored);
    });
  }
  step([&] {
    // Only the selected mode button is switched on; the others keep the skin's state.
    const std::string selected = readText(checkBoxes, "_root.ISB_WizardMode");
    if (!selected.empty()) fl1.SetVariable(selected, "true");
  });
  step([&] {
    // Only "true", "1", "false" and "0" change the backup flag; any other or missing value leaves
    // it as it was.
    const std::string backup = readText(checkBoxes, "_root.DLL_BBD");
    if (backup == "true" || backup == "1") state.DllBackup = true;
    else if (backup == "false" || backup == "0") state.DllBackup = false;
  });
  // The radio selection is set even when nothing is stored, so it then becomes empty.
  step([&] { fl1.SetVariable("_root.SelectedRadioBtn", readText(checkBoxes, "_root.SelectedRadioBtn")); });
  // Runs last, so its fixed start values replace anything set above under the same variable names.
  writeStartValues();
}

void Settings::writeStartValues() {
  platform::SkinControl& fl1 = program_.main->skin();
  platform::SettingsStore& store = program_.platform.settings();
  step([&] {
    // The home page is asked from the IE engine object and shown as text.
    auto ie = program_.engine.create<pgv::IE>();
    fl1.SetVariable("_root.HomePage", ie->GetHomePage().toText());
  });
  step([&] {
    for (const char* name : {"_root.myCounter_SFI", "_root.myCounter_SFO", "_root.ProgressBarState", "_root.HD_DCF"}) {
      fl1.SetVariable(name, "0");
    }
  });
  step([&] { fl1.SetVariable("_root.Version", versionText()); });
  step([&] { fl1.SetVariable("_root.ListCounter5", "0"); });
  step([&] { fl1.SetVariable("_root.HNIP", "1"); });
  // Both ping values come from the application settings, not from the profile; the stepper
  // defaults to "0".
  step([&] { fl1.SetVariable("_root.minStepper", store.get(kSettingsApp, "Ping", "val", "0")); });
  step([&] {
    fl1.SetVariable("_root.PingInput", store.get(kSettingsApp, "ping", "IP", ""));
    // The skin's value is read back after setting it, so a missing or empty stored address both
    // end up as kDefaultPingHost.
    if (fl1.GetVariable("_root.PingInput").empty()) fl1.SetVariable("_root.PingInput", kDefaultPingHost);
  });
  step([&] { fl1.SetVariable("_root.DLL_BBD", "1"); });
}

// Every listed button is set from the profile's Buttons key, with "0" when nothing is stored.
void Settings::loadButtonStates() {
  platform::SkinControl& fl1 = program_.main->skin();
  const std::string buttons = profileKey(program_.state.CurrentProfile) + "\\Buttons";
  for (std::string_view name : kButtonList) {
    step([&] {
      const std::string stored = readText(buttons, name);
      fl1.SetVariable(std::string(name), stored.empty() ? "0" : stored);
    });
  }
  // Of each pair at least one button is usable; by default the hide button.
  const std::pair<const char*, const char*> pairs[] = {{"_root.TypedUrls_Show", "_root.TypedUrls_Hide"},
                                                       {"_root.Favorites_Show", "_root.Favorites_Hide"},
                                                       {"_root.Password_Show", "_root.Password_Hide"}};
  // Only when both buttons of a pair read "0" is the hide button switched to "1"; e.g. show "1"
  // and hide "0" stays untouched.
  for (const auto& [show, hide] : pairs) {
    step([&] {
      if (fl1.GetVariable(show) == "0" && fl1.GetVariable(hide) == "0") fl1.SetVariable(hide, "1");
    });
  }
}

// args is a comma list matched by position to the six operations; e.g. "1,,false" calls
// LoadOnStartUp(true), leaves BootFaster alone and calls EnableAutomaticSharing(false).
void Settings::ApplyOptions(const std::string& args) {
  auto misc = program_.engine.create<pgv::Misc_Functions>();
  // The engine's messages during these operations go to the main window's engine log.
  misc->setListener(&program_.main->engineLog());
  const std::vector<std::string> flags = splitText(args, ',');
  const std::string exe = std::string(Program::kExeName) + ".EXE";
  // The start-up entry names the executable as kExeName plus ".EXE" inside the program folder.
  const std::string path = program_.platform.system().programFolder() + "\\" + exe;
  const std::function<void(bool)> operations[] = {
      [&](bool on) { misc->LoadOnStartUp(on, exe, path); },
      [&](bool on) { misc->BootFaster(on); },
      [&](bool on) { misc->EnableAutomaticSharing(on); },
      [&](bool on) { misc->EnableBalloons(on); },
      [&](bool on) { misc->FlatWindows(on); },
      [&](bool on) { misc->Optimize_HardDisk_when_idle(on); },
  };
  // Flags beyond the sixth are ignored, and operations without a flag are not called.
  for (std::size_t i = 0; i < std::size(operations) && i < flags.size(); ++i) {
    const std::string& flag = flags[i];
    // A flag other than the four recognised words skips its operation; each call is wrapped so
    // that one failing operation does not stop the rest.
    if (flag == "false" || flag == "0") step([&] { operations[i](false); });
    else if (flag == "true" || flag == "1") step([&] { operations[i](true); });
  }
}

}  // namespace pgv::shell
