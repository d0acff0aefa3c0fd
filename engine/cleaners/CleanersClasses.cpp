// The classes of the engine library that the cleaners folder holds.

#include "engine/cleaners/Misc_Functions.h"
#include "engine/pgvx/ClassFactory.h"

namespace pgv::engine {

void registerCleanersClasses(ClassFactory& factory) { factory.add<pgv::Misc_Functions, Misc_Functions>(); }

}  // namespace pgv::engine
