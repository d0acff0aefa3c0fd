#pragma once
// One running instance of the program per machine (VB's App.PrevInstance): the first
// instance holds a lock on the machine until it ends, and leaves the address of its web
// pages where a second start finds it, so that the second start can lead the user there.

#include <memory>
#include <optional>
#include <string>

namespace pgv::platform {

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // Leaves the address (secret included) for a second start; readable by this user
  // only, and gone when the lock is released. False when it cannot be written.
  virtual bool publishAddress(const std::string& address) = 0;
};

// Takes the machine's instance lock. Null when another instance holds it (or the
// machine folder cannot be locked at all, which the caller treats alike).
std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& machineFolder);

// The address that the instance running on the machine published; nullopt while there
// is none (it has not started its pages yet, or speaks on its standard streams).
std::optional<std::string> runningInstanceAddress(const std::string& machineFolder);

}  // namespace pgv::platform
