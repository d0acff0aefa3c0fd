#pragma once
// Handlers for the command table made from the method that does the work, so that a row
// names that method directly instead of going through a forwarding function:
//
//   {"IDC_FS_SHREDFILES", on<&Program::shredder, &ShredderCommands::ShredFiles>},
//
// Owner is the member of Program that holds the object (a std::unique_ptr); while it is
// empty (the window is not loaded, the subsystem could not start) the command does
// nothing. Method takes the command's argument (const std::string&) or nothing, and
// returns Flow or nothing (which means Flow::Continue).
//
// Include this only where Program is complete (shell/Program.h and the class of Method).

#include <string>
#include <string_view>
#include <type_traits>

#include "shell/Dispatcher.h"
#include "shell/Program.h"

namespace pgv::shell {

namespace detail {

template <auto Method, class Object>
Flow callMethod(Object& object, const std::string& args) {
  if constexpr (std::is_invocable_v<decltype(Method), Object&, const std::string&>) {
    if constexpr (std::is_void_v<std::invoke_result_t<decltype(Method), Object&, const std::string&>>) {
      (object.*Method)(args);
      return Flow::Continue;
    } else {
      return (object.*Method)(args);
    }
  } else {
    if constexpr (std::is_void_v<std::invoke_result_t<decltype(Method), Object&>>) {
      (object.*Method)();
      return Flow::Continue;
    } else {
      return (object.*Method)();
    }
  }
}

template <auto Owner, auto Method>
Flow onOwner(Program& program, std::string_view, const std::string& args) {
  auto& owner = program.*Owner;
  return owner ? callMethod<Method>(*owner, args) : Flow::Continue;
}

}  // namespace detail

template <auto Owner, auto Method>
inline constexpr CommandHandler on = &detail::onOwner<Owner, Method>;

}  // namespace pgv::shell
