// Win32 backend: type libraries through the system's loader. Not used yet (NotSupported):
// the DLL cleaner brings the LoadTypeLibEx calls.

#include "platform/TypeLibReader.h"

namespace pgv::platform {
namespace {

class UnsupportedTypeLibReader : public TypeLibReader {
 public:
  Status read(std::string_view, TypeLibInfo&) override { return status::NotSupported; }
};

}  // namespace

std::unique_ptr<TypeLibReader> openTypeLibReader(Platform&) { return std::make_unique<UnsupportedTypeLibReader>(); }

}  // namespace pgv::platform
