#pragma once
// Plugins: reads, adds and cleans the user's plug-ins. See engine/api/Plugins.h for what
// each operation promises.

#include <string>
#include <vector>

#include "engine/api/Plugins.h"
#include "engine/api/Shredder.h"
#include "engine/plugins/PluginsWorkingCopy.h"

namespace pgv::engine {

class Plugins : public pgv::Plugins {
 public:
  Plugins();
  ~Plugins() override;

  void setListener(PluginsListener* listener) override { listener_ = listener; }
  std::vector<Plugin> Load_Extra_plugins() override;
  Variant AddPlugin(Plugin& P) override;
  Variant cleanPlugin(Plugin& P) override;
  Variant EncryptPluginsFile(bool Flag) override;
  std::string BuiltinBlugins() override { return {}; }
  PluginsFileState FileState() override { return state_; }

 private:
  // Passes the ShowLog events of the registry and shredder objects on.
  class Relay : public ShredderListener {
   public:
    explicit Relay(Plugins& owner) : owner_(owner) {}
    void ShowLog(const std::string& Msg) override;

   private:
    Plugins& owner_;
  };

  void decryptToWorkingCopy();
  bool encryptWorkingCopy();
  Plugin readPlugin(const std::string& name);
  void writePlugin(const Plugin& P);
  void removeRegistryEntry(const std::string& entry);

  PluginsListener* listener_ = nullptr;
  Relay relay_{*this};
  PluginsWorkingCopy copy_;
  bool copyReady_ = false;
  PluginsFileState state_ = PluginsFileState::Missing;
};

}  // namespace pgv::engine
