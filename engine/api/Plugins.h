#pragma once
// The Plugins class of the engine library: the user's own cleaning items. All plug-ins
// live in one file, <program folder>\plugins\plugins.dll, an INI text (one section per
// plug-in) kept encrypted in the container of the Blowfish class under a fixed key.
//
// The decrypted INI text exists only while an operation needs it: as the working copy
// "npl.pln" in a fresh folder of the user's own (local application data), which the
// operation overwrites and deletes when it ends. A working copy that an older version
// left in the Windows directory is overwritten and deleted on first use (its plug-ins
// are kept when no plug-ins file exists).
//
// A plug-ins file that cannot be read (wrong length, not a whole number of blocks,
// another key, cut short) reads as no plug-ins and is never overwritten: adding a
// plug-in is then refused with an error that says why.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

// A registry entry of a plug-in is a full key path (the key goes with everything below
// it) or a full key path, this marker and a value name (that value alone goes).
inline constexpr const char* kPluginValueMarker = "+ Value`= ";

struct Plugin {
  std::string Name;    // also the section name in the file
  std::string Cat;     // category shown by the skin
  std::string Detect;  // full registry path of a key whose presence means "installed"
  std::int16_t RC = 0;
  std::int16_t FC = 0;
  std::int16_t FOC = 0;
  std::vector<std::string> rclist;   // registry entries, in file order
  std::vector<std::string> fclist;   // full file paths
  std::vector<std::string> foclist;  // full folder paths
  bool Default = false;
  std::string App;
  bool Exists = false;  // computed on reading: the Detect key exists
  // Input of AddPlugin: the entries joined by "|".
  std::string SetRCList;
  std::string SetFCList;
  std::string SetFOCList;
};

// What the last reading of the plug-ins file found.
enum class PluginsFileState {
  Missing,   // no plug-ins file: no plug-ins yet
  Readable,  // read and deciphered
  Damaged,   // present but not readable as a plug-ins file
};

// Numbers of the errors AddPlugin raises.
inline constexpr std::int64_t kPluginsFileDamaged = 0x80046A01;  // the file could not be read: not overwritten
inline constexpr std::int64_t kPluginsFileNotSaved = 0x80046A02;  // the new file could not be written
inline constexpr std::int64_t kPluginNameInvalid = 0x80046A03;   // empty name, or a line break in a field

class PluginsListener : public LogListener {
 public:
  // Part of the event set; no operation raises it.
  virtual void ExtraFound(const std::string& name) { (void)name; }
};

class Plugins : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Plugins;

  // ShowLog carries every item the cleaning removes (files, folders, registry entries);
  // null stops it.
  virtual void setListener(PluginsListener* listener) = 0;

  // Every plug-in of the file, in file order. A missing or damaged file gives none
  // (FileState() tells which).
  virtual std::vector<Plugin> Load_Extra_plugins() = 0;
  // Adds or overwrites the section P.Name from P.Detect, P.Cat and the three Set lists
  // ("" is an empty list; an empty piece inside a list is an entry), then saves the
  // file, creating the plugins folder when it is missing. Raises EngineError
  // kPluginsFileDamaged, kPluginsFileNotSaved or kPluginNameInvalid; the file is then
  // unchanged.
  virtual Variant AddPlugin(Plugin& P) = 0;
  // Shreds P's files, then its folders (each with everything inside; links inside are
  // removed as links, never followed), then removes its registry entries. Drive roots,
  // the drive that maps to the host's root and registry entries that name a root alone
  // are left alone. Failures are skipped.
  virtual Variant cleanPlugin(Plugin& P) = 0;
  // False: decrypts the plug-ins file into this object's private working copy (made
  // when needed; emptied when the file is missing or damaged). True: encrypts the working
  // copy over the plug-ins file, unless the last decryption found the file damaged. The
  // working copy is wiped when the object is released.
  virtual Variant EncryptPluginsFile(bool Flag) = 0;
  // Always "".
  virtual std::string BuiltinBlugins() = 0;

  // What the last decryption found.
  virtual PluginsFileState FileState() = 0;
};

}  // namespace pgv
