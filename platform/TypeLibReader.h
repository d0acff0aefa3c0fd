#pragma once
// Opens the type library stored in a file, as oleaut32's LoadTypeLibEx does without
// registering it, and reports the two facts the DLL cleaner needs.
//
// A file holds a type library when it is
//  - a PE image (32- or 64-bit) with a "TYPELIB" resource named 1, in the MSFT or the
//    SLTG format: DLLs, OCXs and the .tlb files Wine ships;
//  - a bare type library (the MSFT or SLTG image on its own), whatever the file is called.
// Anything else fails: a missing file FileNotFound (or PathNotFound), a file without a
// library, or with a truncated or malformed one, InvalidData. The file is only read.

#include <string>
#include <string_view>

#include "platform/Status.h"

namespace pgv::platform {

struct TypeLibInfo {
  // The path of the file that holds the library: the path the reader was given.
  std::string containingFile;
  // The library's GUID (LIBID) in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
  // upper-case hexadecimal digits.
  std::string guid;
};

class TypeLibReader {
 public:
  virtual ~TypeLibReader() = default;
  // Opens the type library of file (an absolute Windows path). info is valid only on
  // Success.
  [[nodiscard]] virtual Status open(std::string_view file, TypeLibInfo& info) = 0;
};

}  // namespace pgv::platform
