// The classes of the engine library that the plug-ins folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/plugins/Blowfish.h"
#include "engine/plugins/Plugins.h"

namespace pgv::engine {

void registerPluginsClasses(ClassFactory& factory) {
  factory.add<pgv::Plugins, Plugins>();
  factory.add<pgv::Blowfish, Blowfish>();
}

}  // namespace pgv::engine
