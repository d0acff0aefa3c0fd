#pragma once
// Reg_Cleaner: the registry scanner and cleaner with its backups. See
// engine/api/Reg_Cleaner.h for what each operation promises.

#include <memory>
#include <string>
#include <vector>

#include "engine/api/Reg_Cleaner.h"
#include "engine/services/cRegistry.h"
#include "platform/FileSearch.h"

namespace pgv::engine {

struct FindingItem;

class Reg_Cleaner : public pgv::Reg_Cleaner, private LogListener {
 public:
  Reg_Cleaner();
  ~Reg_Cleaner() override;

  void setListener(Reg_CleanerListener* listener) override { listener_ = listener; }

  Variant ScanAppPaths() override;
  Variant ScanCommonDialogHistory() override;
  Variant ScanSharedDlls() override;
  Variant ScanSoftwareRemoval() override;
  Variant ScanRegistry() override;
  Variant CleanRegistry(const std::string& path) override;
  Variant RestoreReg(const std::string& R) override;

  // The scan list so far.
  const std::string& scanList() const { return scanList_; }

 private:
  // reg's deletion notices, raised again as this object's ShowLog.
  void ShowLog(const std::string& Msg) override;

  // True when path, without its double quotes, names no ordinary file. Raises
  // EngineError when the file search fails.
  bool isMissing(const std::string& path);
  void found(const std::string& live, const std::string& item);
  std::vector<std::string> subKeysOf(std::int32_t root, const std::string& key);
  std::vector<std::string> valuesOf(std::int32_t root, const std::string& key);
  Variant valueOf(std::int32_t root, const std::string& key, const std::string& name);

  void deleteItem(const FindingItem& item);
  void restoreItem(const std::string& name);
  void restoreOldForm(const FindingItem& item);

  cRegistry reg_;
  Reg_CleanerListener* listener_ = nullptr;
  std::string scanList_;
  std::unique_ptr<platform::FileSearch> search_;
};

}  // namespace pgv::engine
