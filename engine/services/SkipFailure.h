#pragma once
// The skip-the-failing-step helper: most operations of the program go on with their next
// step when one step fails, reporting nothing. A step fails by throwing (an EngineError
// from the engine library, a registry error, std::bad_alloc, ...).

#include <exception>
#include <utility>

namespace pgv::engine {

// Runs step; true when it returned, false when it threw a std::exception, which is
// dropped. Anything that is not a std::exception still passes (it is a bug, not a step
// that failed).
template <class Step>
bool skipFailure(Step&& step) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace pgv::engine
