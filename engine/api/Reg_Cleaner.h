#pragma once
// The Reg_Cleaner class of the engine library: finds registry entries that point at
// files which no longer exist, deletes the ones the caller names, and keeps one backup
// record per clean from which the deleted entries are restored.
//
// Finding items are text, in one of two shapes (root names in upper case):
//  - key item:   ROOT\KEYPATH                         the whole key
//  - value item: ROOT\KEYPATH\+Value`= NAME;;Value`=DATA  one value of the key
// The FoundError event carries the live form of a value item, without the backslash
// before "+Value`= ". Lists of items are joined by "|".
//
// Scans, in the order ScanRegistry runs them:
//  - ScanSharedDlls: each value of HKLM\...\SharedDlls whose name is a missing file;
//  - ScanSoftwareRemoval: each key of HKLM\...\Uninstall whose UninstallString (quotes
//    removed, cut at the first "/") is empty or missing, except keys named with a "{"
//    and "InstallShield Uninstall Information";
//  - ScanAppPaths: each key of HKLM\...\App Paths whose default value (quotes removed)
//    is a missing file; an empty default value is no finding;
//  - ScanCommonDialogHistory: each value of HKCU\...\ComDlg32\OpenSaveMRU\* except
//    MRUList whose data (quotes removed) is a missing file.
// A path is missing when the Windows file search finds no ordinary file for it
// (wildcards act as patterns; folders, hidden and system files do not count).
//
// Errors: ScanSharedDlls and ScanAppPaths end at the first file search that fails (a
// drive that is not ready) and raise EngineError; ScanRegistry then raises no
// Completed. The other two scans skip a failing step. RestoreReg raises the registry
// class's error 26001 when a key or value cannot be written; the records before the
// failing one are restored and removed, the failing one and the later ones stay.

#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

// The events of a Reg_Cleaner. ShowLog forwards the deletion notices of its registry
// class.
class Reg_CleanerListener : public LogListener {
 public:
  // One finding, live form, raised while a scan runs.
  virtual void FoundError(const std::string& path) { (void)path; }
  // The scan list ("|" before each item, "" when nothing was found), after ScanRegistry.
  virtual void Completed(const std::string& result) { (void)result; }
  void ShowLog(const std::string& Msg) override { (void)Msg; }
};

class Reg_Cleaner : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Reg_Cleaner;

  // The events; null stops them.
  virtual void setListener(Reg_CleanerListener* listener) = 0;

  virtual Variant ScanAppPaths() = 0;
  virtual Variant ScanCommonDialogHistory() = 0;
  virtual Variant ScanSharedDlls() = 0;
  virtual Variant ScanSoftwareRemoval() = 0;
  // The four scans, then Completed with the object's scan list.
  virtual Variant ScanRegistry() = 0;

  // Writes one backup record named path (the whole argument, one item or a "|"-list)
  // holding everything the items' deletion removes, then deletes each item: a key item
  // deletes the key (the registry refuses a key that has subkeys), a value item the
  // value. When the record cannot be written nothing is deleted and EngineError is
  // raised. Items whose first component is no root name are skipped.
  virtual Variant CleanRegistry(const std::string& path) = 0;

  // Restores the records named in the "|"-list R (one leading and one trailing "|"
  // ignored), in order, removing each record once it is restored. A record holds either
  // the deleted keys and values themselves, which come back with their types and bytes,
  // or (records of older versions) a single space: then a key item comes back as an
  // empty key and a value item as a string value made from the DATA of its name.
  virtual Variant RestoreReg(const std::string& R) = 0;
};

}  // namespace pgv
