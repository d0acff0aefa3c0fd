#pragma once
// Engine classes that create other classes of the library (Netscape uses IE) do it by
// class id, as the main program does, so that they get whatever the library holds. The
// library installs the creator when it is attached; tests install their own.

#include <functional>
#include <memory>
#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineError.h"
#include "engine/api/EngineObject.h"

namespace pgv::engine {

// Returns a new object of the class, or null when the library has no such class.
using EngineObjectCreator = std::function<EngineObject*(const ClassId& id)>;
void setEngineObjectCreator(EngineObjectCreator creator);
EngineObject* createEngineObjectById(const ClassId& id);

// A new object of Interface's class. Raises EngineError 429 when it cannot be created.
template <class Interface>
std::unique_ptr<Interface> createEngineObject() {
  EngineObject* object = createEngineObjectById(Interface::kClassId);
  if (!object) {
    throw EngineError(429, "PGVX", std::string("ActiveX component can't create object: ") + Interface::kClassId.progId);
  }
  return std::unique_ptr<Interface>(static_cast<Interface*>(object));
}

}  // namespace pgv::engine
