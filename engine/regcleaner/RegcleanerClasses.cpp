// The classes of the engine library that the registry cleaner folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/regcleaner/Reg_Cleaner.h"

namespace pgv::engine {

void registerRegcleanerClasses(ClassFactory& factory) { factory.add<pgv::Reg_Cleaner, Reg_Cleaner>(); }

}  // namespace pgv::engine
