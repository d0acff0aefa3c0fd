// Creating engine classes from inside the library.

#include "engine/services/EngineObjects.h"

namespace pgv::engine {
namespace {

EngineObjectCreator& creator() {
  static EngineObjectCreator instance;
  return instance;
}

}  // namespace

void setEngineObjectCreator(EngineObjectCreator newCreator) { creator() = std::move(newCreator); }

EngineObject* createEngineObjectById(const ClassId& id) {
  const EngineObjectCreator& create = creator();
  return create ? create(id) : nullptr;
}

}  // namespace pgv::engine
