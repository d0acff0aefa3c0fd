#pragma once
// Error contract of the platform layer.
//
// Every platform operation that can fail returns a Status: the Win32 error code of the
// failure, or Success. The portable backend maps POSIX errors and its own checks to the
// code that Windows (as Wine shows it) gives for the same situation, so callers see one
// form on every backend. Out arguments are valid only when the call returned Success,
// unless the operation's comment says otherwise (ERROR_MORE_DATA reports sizes).

#include <cstdint>
#include <iosfwd>
#include <string>

namespace pgv::platform {

// A Win32 error code. It converts to and from long, so it compares, switches and prints
// as a number; its own type lets failure messages and test output name it
// ("PathNotFound (3)").
struct Status {
  long code = 0;
  constexpr Status(long value = 0) : code(value) {}  // NOLINT: a code is a Status
  constexpr operator long() const { return code; }   // NOLINT: and a Status a code
};

namespace status {
inline constexpr Status Success = 0;
inline constexpr Status FileNotFound = 2;
inline constexpr Status PathNotFound = 3;
inline constexpr Status AccessDenied = 5;
inline constexpr Status InvalidHandle = 6;
inline constexpr Status NotEnoughMemory = 8;
inline constexpr Status InvalidData = 13;
inline constexpr Status NoMoreFiles = 18;
inline constexpr Status NotReady = 21;
inline constexpr Status WriteFault = 29;
inline constexpr Status SharingViolation = 32;
inline constexpr Status HandleDiskFull = 39;
inline constexpr Status NotSupported = 50;
inline constexpr Status FileExists = 80;
inline constexpr Status InvalidParameter = 87;
inline constexpr Status DiskFull = 112;
inline constexpr Status InsufficientBuffer = 122;
inline constexpr Status InvalidName = 123;
inline constexpr Status DirNotEmpty = 145;
inline constexpr Status BadPathname = 161;
inline constexpr Status AlreadyExists = 183;
inline constexpr Status MoreData = 234;
inline constexpr Status NoMoreItems = 259;
inline constexpr Status Directory = 267;
inline constexpr Status CantOpenAnonymous = 1347;
inline constexpr Status BadDbFormat = 1009;    // ERROR_BADDB: a hive that cannot be used
inline constexpr Status RegistryIo = 1016;     // ERROR_REGISTRY_IO_FAILED
inline constexpr Status KeyDeleted = 1018;     // ERROR_KEY_DELETED: the handle's key was deleted
inline constexpr Status BadNetPath = 53;
}  // namespace status

// The name of a code of the list above ("PathNotFound"); "" for any other.
const char* statusName(Status status);
// The name and the number, for messages: "PathNotFound (3)", "error 1234" when unnamed.
std::string describeStatus(Status status);
// How GoogleTest prints a Status: describeStatus.
void PrintTo(Status status, std::ostream* os);

}  // namespace pgv::platform
