// typelib-probe: the Win32 type-library reader on each file named on the command line,
// one line per file: the path, a TAB, then the LIBID or "FAIL" and the status. The Wine
// tests run it to compare the system's own loader with the portable reader.

#include <cstdio>

#include "platform/win32/Win32TypeLibReader.h"

int main(int argc, char** argv) {
  pgv::platform::win32::Win32TypeLibReader reader;
  for (int i = 1; i < argc; ++i) {
    pgv::platform::TypeLibInfo info;
    const pgv::platform::Status status = reader.open(argv[i], info);
    if (status == pgv::platform::status::Success) {
      std::printf("%s\t%s\t%s\n", argv[i], info.guid.c_str(), info.containingFile.c_str());
    } else {
      std::printf("%s\tFAIL %ld\n", argv[i], static_cast<long>(status));
    }
  }
  return 0;
}
