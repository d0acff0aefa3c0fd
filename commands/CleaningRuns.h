#pragma once
// The cleaning runs: what the program does when it is asked to clean the traces of one
// target (Internet Explorer, Netscape, ..., Windows, Office). A run is data: one row per
// target in commands/CleaningRuns.cpp, with the command, the engine class and one step per
// position of the flag list. One function runs a row against an engine object and a log
// listener, so the skin's command, the scheduled run and an unattended command line all
// run the same code; none of them needs a skin.
//
// The flag list is the command's argument split on ","; position 0 is the first element.
// A position is set when its element, blanks around it removed, is exactly "1" or "true"
// ("True", "yes", "" are clear). A list shorter than the row's steps reads the missing
// positions as clear; elements past the row's steps are ignored.
//
// Adding a target's cleaning (a cleaner issue): write the engine class, then in
// CleaningRuns.cpp fill the target's step array, e.g.
//
//   constexpr FlagStep kNetscapeSteps[] = {
//       {call<&Netscape::Delete_Mail>},                                        // position 0
//       ...};
//   constexpr FlagStep kIESteps[] = {
//       ...,
//       {call<&IE::DisableAutoComplete>, call<&IE::EnableAutoComplete>},       // set, clear
//       ...};
//
// and its row's attachLog (attachLogTo<Netscape>) and, for Internet Explorer, afterSteps.
// A step that is more than one call (the cache list of Internet Explorer) is a function
// of the CleaningStep signature; the Windows steps that empty the recycle bins and the
// clipboard use callAndMarkCleanRecBen.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Engine;

// What a run needs besides its engine object; the caller supplies it.
struct CleaningRunContext {
  // Receives the engine's ShowLog events while the run lasts; null: nobody listens.
  LogListener* log = nullptr;
  // The start page that the Internet Explorer run passes on after its positions (the skin's
  // "_root.HomePage"). Null: the run passes "".
  std::function<std::string()> homePage;
  // Set to true by the steps that do something the log file does not show (the recycle
  // bins, the clipboard); never cleared by a run. Null: not reported.
  bool* cleanRecBen = nullptr;
  // Called before the step of each position that runs, with its position, and before
  // afterSteps with the row's step count. Null: nobody asks (a recorded clean groups what
  // each step removes by it).
  std::function<void(std::size_t position)> beforeStep;
};

// One engine call (or a few) of a run. It throws to fail; the run skips it and goes on.
using CleaningStep = void (*)(EngineObject& engine, CleaningRunContext& context);

// The steps of one flag position: when set and, where the target has one, when clear.
struct FlagStep {
  CleaningStep whenSet = nullptr;
  CleaningStep whenClear = nullptr;
};

// Starts (listener) or stops (null) the ShowLog events of the row's engine object.
using AttachLog = void (*)(EngineObject& engine, LogListener* listener);

struct CleaningRun {
  std::string_view command;         // as the skin sends it, upper case
  ClassId classId;                  // the engine class the run creates
  AttachLog attachLog = nullptr;    // null until the target's engine class exists
  std::span<const FlagStep> steps;  // steps[i] belongs to position i
  CleaningStep afterSteps = nullptr;  // runs after the positions on every run, whatever the flags
};

// Every target's row, in the order of the protocol's table.
std::span<const CleaningRun> cleaningRuns();
// The row of a command name (upper case), or null.
const CleaningRun* findCleaningRun(std::string_view command);

// Whether one element of a flag list sets its position.
bool isFlagSet(std::string_view element);

// Runs the row's steps for flagList against engine: listens to it, calls the step of every
// position in ascending order, then afterSteps, and stops listening. Every step that fails
// is skipped; nothing is reported beyond what the engine logs.
void runCleaning(const CleaningRun& run, EngineObject& engine, std::string_view flagList,
                 CleaningRunContext& context);

// Creates the row's engine object from the engine library, runs it and releases it. An
// engine class that cannot be created skips the whole run.
void runCleaning(const Engine& engine, const CleaningRun& run, std::string_view flagList,
                 CleaningRunContext& context);

// The command table's handler of every run command: the run of the command's row with the
// main window's log view, its "_root.HomePage" and its CleanRecBen.
Flow runCleaningCommand(Program& program, std::string_view command, const std::string& args);

// ---- building blocks of the rows --------------------------------------------------

namespace detail {
template <class>
struct MethodClass;
template <class Result, class Class>
struct MethodClass<Result (Class::*)()> {
  using type = Class;
};
}  // namespace detail

// The step that calls an engine operation without arguments, e.g. call<&Opera::CleanCache>.
template <auto Method>
void call(EngineObject& engine, CleaningRunContext&) {
  using Class = typename detail::MethodClass<decltype(Method)>::type;
  (static_cast<Class&>(engine).*Method)();
}

// The same, then CleanRecBen set: for the steps whose effect the log file does not show.
template <auto Method>
void callAndMarkCleanRecBen(EngineObject& engine, CleaningRunContext& context) {
  call<Method>(engine, context);
  if (context.cleanRecBen) *context.cleanRecBen = true;
}

// The attachLog of an engine interface with setListener(LogListener*).
template <class Interface>
void attachLogTo(EngineObject& engine, LogListener* listener) {
  static_cast<Interface&>(engine).setListener(listener);
}

}  // namespace pgv::shell
