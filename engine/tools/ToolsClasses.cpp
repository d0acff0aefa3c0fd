// The classes of the engine library that the tools folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/tools/ISB.h"
#include "engine/tools/RAM.h"

namespace pgv::engine {

void registerToolsClasses(ClassFactory& factory) {
  factory.add<pgv::ISB, ISB>();
  factory.add<pgv::RAM, RAM>();
}

}  // namespace pgv::engine
