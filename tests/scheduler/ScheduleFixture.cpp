/*
 * Backs the schedule tests with two things: helpers that read and write HKEY_CURRENT_USER string
 * values through cRegistry, and an engine object creator built on the engine library's class
 * table. The table is built once and shared by every test. The constructor installs the creator
 * and the destructor sets an empty one, so each test starts and ends the same way.
 */
#include "tests/scheduler/ScheduleFixture.h"

#include "engine/pgvx/ClassFactory.h"
#include "engine/services/EngineObjects.h"
#include "engine/services/cRegistry.h"

namespace pgv::test {
namespace {

using engine::cRegistry;

// Points a cRegistry at one HKCU key and value name, typed REG_SZ; callers then read or write
// through it.
cRegistry userKey(const std::string& key, const std::string& name) {
  cRegistry reg;
  reg.setClassKey(engine::HKEY_CURRENT_USER);
  reg.setSectionKey(key);
  reg.setValueKey(name);
  reg.setValueType(engine::REG_SZ);
  return reg;
}

const engine::ClassFactory& libraryClasses() {
  static const engine::ClassFactory factory = [] {
    engine::ClassFactory f;
    engine::registerEngineClasses(f);
    return f;
  }();
  return factory;
}

}  // namespace

std::vector<std::string> ScheduleEvents::options() const {
  std::vector<std::string> out;
  for (const std::string& e : events) {
    // rfind at position 0 is a prefix test, and substr(7) drops the seven characters of "option ",
    // so "option _root.WIN_RH" yields "_root.WIN_RH".
    if (e.rfind("option ", 0) == 0) out.push_back(e.substr(7));
  }
  return out;
}

ScheduleTest::ScheduleTest() {
  engine::setEngineObjectCreator([](const ClassId& id) -> EngineObject* {
    const auto* entry = libraryClasses().find(id.clsid);
    return entry ? entry->create() : nullptr;
  });
}

ScheduleTest::~ScheduleTest() { engine::setEngineObjectCreator({}); }

void ScheduleTest::setText(const std::string& key, const std::string& name, const std::string& value) {
  userKey(key, name).setValue(Variant(value));
}

std::optional<std::string> ScheduleTest::text(const std::string& key, const std::string& name) {
  cRegistry reg = userKey(key, name);
  const Variant v = reg.Value();
  // An empty Variant becomes nullopt, so a missing value differs from a stored empty string.
  if (v.isEmpty()) return std::nullopt;
  return v.toText();
}

bool ScheduleTest::keyExists(const std::string& key) {
  cRegistry reg = userKey(key, "");
  return reg.KeyExists();
}

void ScheduleTest::storeCheckBox(const std::string& profile, const std::string& name, const std::string& value) {
  // Each profile keeps its check boxes under its own CheckBoxes key.
  setText("Software\\vuzaz2\\Settings\\" + profile + "\\CheckBoxes", name, value);
}

}  // namespace pgv::test
