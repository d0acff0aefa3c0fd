#pragma once
// The type-library reader: opens the type library stored in a file (a DLL's resource or a
// .tlb) and reports the two facts the DLL cleaner needs. Reached through
// openTypeLibReader(); one implementation per backend.
//
// Backends today: both answer NotSupported; the DLL cleaner brings the real ones
// (LoadTypeLibEx on Windows, the type-library format parser of platform/common on the
// machine folder).

#include <memory>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

struct TypeLibInfo {
  std::string containingFile;  // the path of the file that holds the library
  std::string guid;            // the library's GUID in registry form, with braces
};

class TypeLibReader {
 public:
  virtual ~TypeLibReader() = default;
  // The library in file. InvalidData (or the loader's own code) when the file holds no type
  // library; FileNotFound when the file is missing. info is valid only on Success.
  [[nodiscard]] virtual Status read(std::string_view file, TypeLibInfo& info) = 0;
};

std::unique_ptr<TypeLibReader> openTypeLibReader(Platform& platform);

}  // namespace pgv::platform
