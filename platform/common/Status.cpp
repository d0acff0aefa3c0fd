// The names of the platform's status codes.

#include <ostream>

#include "platform/Status.h"

namespace pgv::platform {

const char* statusName(Status status) {
  switch (status.code) {
    case status::Success: return "Success";
    case status::FileNotFound: return "FileNotFound";
    case status::PathNotFound: return "PathNotFound";
    case status::AccessDenied: return "AccessDenied";
    case status::InvalidHandle: return "InvalidHandle";
    case status::NotEnoughMemory: return "NotEnoughMemory";
    case status::InvalidData: return "InvalidData";
    case status::NoMoreFiles: return "NoMoreFiles";
    case status::NotReady: return "NotReady";
    case status::WriteFault: return "WriteFault";
    case status::SharingViolation: return "SharingViolation";
    case status::HandleDiskFull: return "HandleDiskFull";
    case status::NotSupported: return "NotSupported";
    case status::FileExists: return "FileExists";
    case status::InvalidParameter: return "InvalidParameter";
    case status::DiskFull: return "DiskFull";
    case status::InsufficientBuffer: return "InsufficientBuffer";
    case status::InvalidName: return "InvalidName";
    case status::DirNotEmpty: return "DirNotEmpty";
    case status::BadPathname: return "BadPathname";
    case status::AlreadyExists: return "AlreadyExists";
    case status::MoreData: return "MoreData";
    case status::NoMoreItems: return "NoMoreItems";
    case status::Directory: return "Directory";
    case status::CantOpenAnonymous: return "CantOpenAnonymous";
    case status::BadDbFormat: return "BadDbFormat";
    case status::RegistryIo: return "RegistryIo";
    case status::KeyDeleted: return "KeyDeleted";
    case status::BadNetPath: return "BadNetPath";
    default: return "";
  }
}

std::string describeStatus(Status status) {
  const std::string number = std::to_string(status.code);
  const char* name = statusName(status);
  return *name ? std::string(name) + " (" + number + ")" : "error " + number;
}

void PrintTo(Status status, std::ostream* os) { *os << describeStatus(status); }

}  // namespace pgv::platform
