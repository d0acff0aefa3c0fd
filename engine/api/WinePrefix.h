#pragma once
// The WinePrefix class of the engine library: the throw-away files that Windows programs
// of today leave in a Wine prefix of the modern layout ("C:\users\<name>\AppData\Local"
// in the user's Shell Folders) — temporary files, crash dumps, the HTTP caches of
// embedded browsers, shader caches — and the old copies of the registry files.
//
// What it never touches, whatever is asked: the registry files, Documents, Saved Games,
// AppData\Roaming, AppData\LocalLow, Program Files, ProgramData, the Windows folder
// other than its Temp folder, dosdevices and anything outside the machine. It never
// follows a link: a link inside a cleaned folder is removed as a link, a folder reached
// through a link is not cleaned. On a machine of the older layout it does nothing.
// Its ShowLog event carries every file its shredder removes.

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class WinePrefix : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::WinePrefix;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // True when the user's Shell Folders are of the modern layout.
  virtual bool IsModernLayout() = 0;
  // The files older than a day below the Windows Temp folder and the user's
  // AppData\Local\Temp; every folder stays.
  virtual Variant CleanTempFolders() = 0;
  // Everything below AppData\Local\CrashDumps; the folder stays.
  virtual Variant CleanCrashDumps() = 0;
  // Everything inside each folder named "Cache", "Code Cache" or "GPUCache" below
  // AppData\Local; the folders stay, and their neighbours (cookies, Local Storage,
  // IndexedDB) are never entered.
  virtual Variant CleanBrowserCaches() = 0;
  // Everything inside the graphics drivers' shader caches below AppData\Local
  // (D3DSCache, NVIDIA\DXCache and GLCache, AMD\DxCache, DxcCache, GLCache and VkCache).
  virtual Variant CleanShaderCaches() = 0;
  // The old copies of the registry files ("system.reg*.old", "user.reg*.old") beside
  // the machine's registry files; the registry files themselves stay.
  virtual Variant CleanRegistryBackups() = 0;
};

}  // namespace pgv
