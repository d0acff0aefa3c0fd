// Office: the recently-used file lists of the Office programs.
//
// Every operation creates its own registry object, whose ShowLog events it passes on
// unchanged; deleting what is not there does nothing and reports nothing, so each
// operation runs on a machine with any or no Office version.

#include "engine/cleaners/Office.h"

#include <vector>

#include "engine/cleaners/RegistryTrees.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::engine {
namespace {

// Newest first, the order in which every operation visits them.
constexpr const char* kVersions[] = {"11.0", "10.0", "9.0", "8.0"};

std::string officeKey(const std::string& version, const std::string& rest) {
  return "Software\\Microsoft\\Office\\" + version + "\\" + rest;
}

bool namesAnMru(const std::string& name) { return upperText(name).find("MRU") != std::string::npos; }

}  // namespace

Variant Office::CleanOfficeAccessMRU() {
  for (const char* version : kVersions) {
    cRegistry reg;
    reg.setListener(listener_);
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(officeKey(version, "Access\\Settings"));
    std::vector<std::string> names;
    std::int32_t count = 0;
    reg.EnumerateValues(names, count);
    for (const std::string& name : names) {
      if (!namesAnMru(name)) continue;
      reg.setValueKey(name);
      reg.DeleteValue();
    }
  }
  return {};
}

Variant Office::CleanOfficeOutlookMRU() {
  deleteDataSettingsOfAllVersions("Outlook");
  return {};
}

Variant Office::CleanOfficePhotoEditorMRU() {
  deleteDataSettingsOfAllVersions("PhotoEditor");
  return {};
}

Variant Office::CleanOfficeExcelMRU() {
  for (const char* version : kVersions) {
    cRegistry reg;
    reg.setListener(listener_);
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(officeKey(version, "Excel\\recent files"));
    // A key that still has subkeys is refused by the registry and stays.
    reg.DeleteKey();
  }
  return {};
}

Variant Office::CleanOfficePowerPointMRU() {
  deleteDataSettings("11.0", "PowerPoint");
  removeRegistryTree("HKEY_CURRENT_USER\\" + officeKey("11.0", "PowerPoint\\Recent File List"), listener_);
  for (const char* version : {"10.0", "9.0", "8.0"}) deleteDataSettings(version, "PowerPoint");
  return {};
}

Variant Office::CleanOfficeWordMRU() {
  deleteDataSettingsOfAllVersions("Word");
  return {};
}

void Office::deleteDataSettings(const std::string& version, const std::string& program) {
  cRegistry reg;
  reg.setListener(listener_);
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey(officeKey(version, program + "\\Data"));
  reg.setValueKey("Settings");
  reg.DeleteValue();
}

void Office::deleteDataSettingsOfAllVersions(const std::string& program) {
  for (const char* version : kVersions) deleteDataSettings(version, program);
}

}  // namespace pgv::engine
