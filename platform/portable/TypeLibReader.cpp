// Portable backend: type libraries of a machine's files. Not read yet (NotSupported): the
// DLL cleaner brings the type-library format parser (platform/common).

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
