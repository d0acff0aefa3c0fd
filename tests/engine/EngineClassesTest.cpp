// The class table of the engine library: what the engine folders register.

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/api/ClassIds.h"
#include "engine/pgvx/ClassFactory.h"

namespace pgv::engine {
namespace {

bool sameId(const ClassId& a, const ClassId& b) {
  return std::string_view(a.clsid) == b.clsid && std::string_view(a.progId) == b.progId;
}

TEST(EngineClassesTest, EveryRegisteredClassIsInTheListOfAllIdsExactlyOnce) {
  ClassFactory factory;
  registerEngineClasses(factory);
  ASSERT_FALSE(factory.entries().empty());
  for (const ClassFactory::Entry& entry : factory.entries()) {
    SCOPED_TRACE(entry.id.progId);
    const auto inAll = std::count_if(std::begin(classid::kAll), std::end(classid::kAll),
                                     [&](const ClassId& id) { return sameId(id, entry.id); });
    EXPECT_EQ(inAll, 1);
    const auto registered = std::count_if(factory.entries().begin(), factory.entries().end(),
                                          [&](const ClassFactory::Entry& other) { return sameId(other.id, entry.id); });
    EXPECT_EQ(registered, 1);
    // Found by either name, in any letter case.
    EXPECT_EQ(factory.find(entry.id.progId), &entry);
    std::string lower(entry.id.clsid);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(factory.find(lower), &entry);
  }
  // No two classes of the whole list share an id or a name.
  for (const ClassId& a : classid::kAll) {
    const auto same = std::count_if(std::begin(classid::kAll), std::end(classid::kAll), [&](const ClassId& b) {
      return std::string_view(a.clsid) == b.clsid || std::string_view(a.progId) == b.progId;
    });
    EXPECT_EQ(same, 1) << a.progId;
  }
  EXPECT_EQ(factory.find("PGVX.NoSuchClass"), nullptr);
}

}  // namespace
}  // namespace pgv::engine
