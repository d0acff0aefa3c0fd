#pragma once
// The type-library reader over a machine folder: the project's own reader of PE images
// and type libraries (platform/common/TypeLibImage.h) on the file behind a Windows path.

#include "platform/TypeLibReader.h"
#include "platform/portable/MachineFolder.h"

namespace pgv::platform::portable {

class PortableTypeLibReader : public TypeLibReader {
 public:
  explicit PortableTypeLibReader(const MachineFolder& machine) : machine_(machine) {}
  [[nodiscard]] Status open(std::string_view file, TypeLibInfo& info) override;

 private:
  const MachineFolder& machine_;
};

}  // namespace pgv::platform::portable
