// The classes of the engine library: each engine folder registers its own.

#include "engine/pgvx/ClassFactory.h"

namespace pgv::engine {

void registerEngineClasses(ClassFactory& factory) {
  registerServicesClasses(factory);
  registerCleanersClasses(factory);
  registerShredderClasses(factory);
  registerPluginsClasses(factory);
  registerRegcleanerClasses(factory);
  registerSchedulerClasses(factory);
}

}  // namespace pgv::engine
