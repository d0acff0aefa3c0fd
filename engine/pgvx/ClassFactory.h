#pragma once
// The class table of the engine library: class id -> constructor. Filled by explicit
// registration calls (registerEngineClasses) when the library is first asked, never by
// static constructors.
//
// Implementing an engine class X:
//  1. engine/api/X.h: the interface the main program sees, deriving from EngineObject,
//     with `static constexpr const ClassId& kClassId = classid::X;` (engine/api/ClassIds.h
//     holds every id; a new class adds its id there and to classid::kAll);
//  2. engine/<folder>/X.h and X.cpp: class pgv::engine::X : public pgv::X, one class per
//     file; engine objects keep no state from one command to the next;
//  3. engine/<folder>/<Folder>Classes.cpp: factory.add<pgv::X, X>();
//  4. a new folder is declared in engine/CMakeLists.txt with pgv_engine_folder().

#include <string_view>
#include <vector>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"

namespace pgv::engine {

class ClassFactory {
 public:
  using Creator = EngineObject* (*)();
  struct Entry {
    ClassId id;
    Creator create;
  };

  // Registers Implementation as the class of Interface::kClassId.
  template <class Interface, class Implementation>
  void add() {
    entries_.push_back(Entry{Interface::kClassId, &createAs<Interface, Implementation>});
  }

  // The class named by its class id (any letter case) or programmatic name; null when
  // the library has no such class.
  const Entry* find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  // The object is handed out as its interface's EngineObject, so the caller's cast back
  // to the interface lands on the same object.
  template <class Interface, class Implementation>
  static EngineObject* createAs() {
    Interface* object = new Implementation();
    return object;
  }

  std::vector<Entry> entries_;
};

// Every class of the library: the registration functions of the engine folders below, in
// this order.
void registerEngineClasses(ClassFactory& factory);

// One registration function per engine folder, in engine/<folder>/<Folder>Classes.cpp,
// with one factory.add<Interface, Implementation>() per class the folder holds. A new
// folder declares its function here and calls it from registerEngineClasses
// (engine/pgvx/EngineClasses.cpp).
void registerServicesClasses(ClassFactory& factory);
void registerCleanersClasses(ClassFactory& factory);
void registerShredderClasses(ClassFactory& factory);
void registerPluginsClasses(ClassFactory& factory);
void registerRegcleanerClasses(ClassFactory& factory);
void registerSchedulerClasses(ClassFactory& factory);

}  // namespace pgv::engine
