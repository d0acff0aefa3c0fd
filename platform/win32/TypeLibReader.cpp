// Win32 backend only: LoadTypeLibEx without registration and ITypeLib::GetLibAttr.

#include "platform/win32/Win32TypeLibReader.h"

#include <cstdio>

#include "platform/Codepage.h"
// windows.h last: its macros must not reach the portable headers.
#include <windows.h>
#include <oleauto.h>

namespace pgv::platform::win32 {
namespace {

// Formats a GUID as 8-4-4-4-12 uppercase hex digits in braces: 38 characters plus the terminator,
// which is why the buffer holds 39.
std::string registryForm(const GUID& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

}  // namespace

Status Win32TypeLibReader::open(std::string_view file, TypeLibInfo& info) {
  const std::u16string wide = utf8ToUtf16(file);
  // Checking the file first lets a missing file return its Win32 error instead of InvalidData.
  const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<LPCWSTR>(wide.c_str()));
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<Status>(::GetLastError());
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads the library without writing any registration.
  if (FAILED(::LoadTypeLibEx(reinterpret_cast<LPCOLESTR>(wide.c_str()), REGKIND_NONE, &library)) || !library) {
    return status::InvalidData;
  }
  TLIBATTR* attr = nullptr;
  // Stays InvalidData unless the library attributes can be read.
  Status result = status::InvalidData;
  if (SUCCEEDED(library->GetLibAttr(&attr)) && attr) {
    info.containingFile = std::string(file);
    info.guid = registryForm(attr->guid);
    // The attribute block is released before the library it came from.
    library->ReleaseTLibAttr(attr);
    result = status::Success;
  }
  library->Release();
  return result;
}

}  // namespace pgv::platform::win32
