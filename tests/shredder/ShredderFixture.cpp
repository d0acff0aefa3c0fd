/*
 * Sets up each shredder test: the shredder's message file and an empty Logs folder are written on
 * drive C before the shredder is given its listener. The helpers place files by relative path,
 * keep a file's content under a second name, read the day's log and build the bytes a full shred
 * leaves at a file's start.
 */
#include "tests/shredder/ShredderFixture.h"

#include <unistd.h>

#include <sstream>

#include "engine/shredder/OverwritePattern.h"

namespace pgv::test {

ShredderTest::ShredderTest() {
  // The QMR section's msg16 entry holds kLogText, with CRLF line ends.
  writeHostFile(hostC("Program Files/Purgavia/skin/msgs.ini"), std::string("[QMR]\r\nmsg16=") + kLogText + "\r\n");
  writeHostFile(hostC("Program Files/Purgavia/Logs/.keep"), "");
  shredder.setListener(&events);
}

std::string ShredderTest::put(const std::string& relative, const std::string& content) {
  writeHostFile(hostC(relative), content);
  std::string path = "C:\\" + relative;
  // "d/a.txt" becomes "C:\d\a.txt".
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool ShredderTest::existsC(const std::string& relative) const { return hostFileExists(hostC(relative)); }

std::string ShredderTest::keepContent(const std::string& relative) {
  const std::string second = outside_ / ("kept" + std::to_string(kept_++));
  // A hard link shares the file's data, so the content stays readable after the shred deletes the
  // first name; kept_ gives each link its own name.
  if (::link(hostC(relative).c_str(), second.c_str()) != 0) ADD_FAILURE() << "cannot link " << relative;
  return second;
}

std::vector<std::string> ShredderTest::logLines() const {
  std::istringstream in(readHostFile(hostC("Program Files/Purgavia/Logs/1-1-2006_Log.txt")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string headPattern() {
  std::string head;
  for (std::uint8_t step : engine::OverwritePattern::kSteps) {
    // Each step's byte is repeated kStepRepeat times, with the steps in order.
    head.append(engine::OverwritePattern::kStepRepeat, static_cast<char>(step));
  }
  return head;
}

}  // namespace pgv::test
