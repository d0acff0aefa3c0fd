#pragma once
// Logger: appends one line per removed item to the day's log file,
// <program folder>\Logs\<d>-<m>-<yyyy>_Log.txt, in code page 1252 with CR LF:
//   "<short date>     <time>"<TAB><Section><Txt>
// The file is opened and closed for every call (one line, or the lines of a batch). The
// Logs folder is not created here.

#include <string>
#include <vector>

#include "engine/api/Variant.h"
#include "platform/Clock.h"

namespace pgv::engine {

class Logger {
 public:
  // Appends the line. Raises EngineError when the file cannot be opened or written.
  Variant AddToLog(const std::string& Section, const std::string& Txt);
  // Appends one line per text, all with one reading of the clock and one opening of the
  // file: for callers that remove many items in one go. Nothing for no texts.
  Variant AddLinesToLog(const std::string& Section, const std::vector<std::string>& Txts);
  // The program folder (not the file).
  std::string getLogPath();

  // "9-12-2005_Log.txt" for 9 December 2005.
  static std::string dayLogFileName(const platform::LocalTime& day);
  // The full path of today's log file.
  static std::string todaysLogFile();
};

}  // namespace pgv::engine
