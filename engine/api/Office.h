#pragma once
// The Office class of the engine library: the recently-used file lists that Access, Word,
// Excel, PowerPoint, Outlook and Photo Editor of Office 97 to 2003 (versions 8.0 to 11.0)
// keep in the current user's registry. Each operation works on every version; what is
// not there is skipped silently. Its ShowLog event carries every removed value and key.

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class Office : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Office;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Every value of Access\Settings whose name holds "MRU" in any letter case.
  virtual Variant CleanOfficeAccessMRU() = 0;
  // The value Settings of Outlook\Data.
  virtual Variant CleanOfficeOutlookMRU() = 0;
  // The value Settings of PhotoEditor\Data.
  virtual Variant CleanOfficePhotoEditorMRU() = 0;
  // The key Excel\recent files, while it has no subkeys.
  virtual Variant CleanOfficeExcelMRU() = 0;
  // The value Settings of PowerPoint\Data; for 11.0 also its Recent File List tree.
  virtual Variant CleanOfficePowerPointMRU() = 0;
  // The value Settings of Word\Data.
  virtual Variant CleanOfficeWordMRU() = 0;
};

}  // namespace pgv
