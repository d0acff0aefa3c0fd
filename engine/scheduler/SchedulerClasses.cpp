// The classes of the engine library that the scheduler folder holds.

#include "engine/pgvx/ClassFactory.h"
#include "engine/scheduler/Schedule.h"

namespace pgv::engine {

void registerSchedulerClasses(ClassFactory& factory) { factory.add<pgv::Schedule, Schedule>(); }

}  // namespace pgv::engine
