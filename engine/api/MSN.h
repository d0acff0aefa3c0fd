#pragma once
// The MSN class of the engine library: MSN Messenger's received files and per-account
// settings. Its ShowLog event carries the registry items it deletes; the files it shreds
// go to the day's log file only.

#include <cstdint>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"

namespace pgv {

class MSN : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::MSN;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Deletes HKCU "Software\Microsoft\MSNMessenger\PerPassportSettings" unless it has
  // subkeys. Always 0.
  virtual std::int32_t CleanMSNAccountSettings() = 0;
  // Shreds the files of the received-files folder ("FtReceiveFolder", else
  // "My Received Files" of the documents folder); the folders stay. Always 0.
  virtual std::int32_t CleanMSNRecivedFolder() = 0;
};

}  // namespace pgv
