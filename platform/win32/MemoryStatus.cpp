// Win32 backend: GlobalMemoryStatusEx.

#include "platform/MemoryStatus.h"

#include "platform/win32/Win32Text.h"

namespace pgv::platform {

Status queryMemoryStatus(Platform&, MemoryStatus& out) {
  MEMORYSTATUSEX ex{};
  // GlobalMemoryStatusEx requires dwLength to be set before the call.
  ex.dwLength = sizeof ex;
  if (!::GlobalMemoryStatusEx(&ex)) return static_cast<Status>(::GetLastError());
  // memoryLoad is a percentage from 0 to 100.
  out.memoryLoad = ex.dwMemoryLoad;
  out.totalPhys = ex.ullTotalPhys;
  out.availPhys = ex.ullAvailPhys;
  out.totalPageFile = ex.ullTotalPageFile;
  out.availPageFile = ex.ullAvailPageFile;
  out.totalVirtual = ex.ullTotalVirtual;
  out.availVirtual = ex.ullAvailVirtual;
  return status::Success;
}

}  // namespace pgv::platform
