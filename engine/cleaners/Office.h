#pragma once
// Office: the recently-used file lists of the Office programs, versions 11.0 down to 8.0.

#include <string>

#include "engine/api/Office.h"

namespace pgv::engine {

class Office : public pgv::Office {
 public:
  void setListener(LogListener* listener) override { listener_ = listener; }

  Variant CleanOfficeAccessMRU() override;
  Variant CleanOfficeOutlookMRU() override;
  Variant CleanOfficePhotoEditorMRU() override;
  Variant CleanOfficeExcelMRU() override;
  Variant CleanOfficePowerPointMRU() override;
  Variant CleanOfficeWordMRU() override;

 private:
  // Deletes the value Settings of the program's Data key of one version.
  void deleteDataSettings(const std::string& version, const std::string& program);
  // Deletes the value Settings of the program's Data key of every version.
  void deleteDataSettingsOfAllVersions(const std::string& program);

  LogListener* listener_ = nullptr;
};

}  // namespace pgv::engine
