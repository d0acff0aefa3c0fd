// The classes of the engine library that the shredder folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {

void registerShredderClasses(ClassFactory& factory) { factory.add<pgv::Shredder, Shredder>(); }

}  // namespace pgv::engine
