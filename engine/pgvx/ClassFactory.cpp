// Looking up a class of the engine library by its id.

#include "engine/pgvx/ClassFactory.h"

#include "platform/Codepage.h"

namespace pgv::engine {

const ClassFactory::Entry* ClassFactory::find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (platform::equalsNoCase(name, entry.id.clsid) || platform::equalsNoCase(name, entry.id.progId)) return &entry;
  }
  return nullptr;
}

}  // namespace pgv::engine
