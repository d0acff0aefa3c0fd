// The registry cleaner's backup records: a record stored as the registry holds it, then
// restored by the engine's Reg_Cleaner (the REGEDIT4 export text of current records, the
// item text of older ones). The input's first line is the record's name (the finding's
// text), the rest its data. Each input meets the same empty registry.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/api/EngineError.h"
#include "engine/regcleaner/RegBackupStore.h"
#include "engine/regcleaner/Reg_Cleaner.h"
#include "fuzz/support/FuzzMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  const std::string name(input.substr(0, lineEnd));
  const std::string record(input.substr(std::min(lineEnd + 1, input.size())));

  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  machine.reopen();
  try {
    pgv::engine::RegBackupStore(machine.platform().registry()).write(name, record, "fuzz");
    pgv::engine::Reg_Cleaner cleaner;
    (void)cleaner.RestoreReg(name);
  } catch (const pgv::EngineError&) {
    // The numbered error a bad record raises: the value the caller gets.
  }
  return 0;
}
