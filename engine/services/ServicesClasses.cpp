// The classes of the engine library that the services folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/services/Browsers.h"
#include "engine/services/INIComponent.h"
#include "engine/services/LoggerComponent.h"
#include "engine/services/Messangers.h"
#include "engine/services/OS.h"
#include "engine/services/System.h"

namespace pgv::engine {

void registerServicesClasses(ClassFactory& factory) {
  factory.add<pgv::INI, INIComponent>();
  factory.add<pgv::Logger, LoggerComponent>();
  factory.add<pgv::System, System>();
  factory.add<pgv::OS, OS>();
  factory.add<pgv::Browsers, Browsers>();
  factory.add<pgv::Messangers, Messangers>();
}

}  // namespace pgv::engine
