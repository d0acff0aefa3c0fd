#pragma once
// Text helpers that several subsystems share: the one copy of each. Lists crossing between
// skin, program and engine are items joined by "|"; several values in one argument are
// joined by ",".

#include <string>
#include <string_view>
#include <vector>

namespace pgv::engine {

// Removes one leading "|", then one trailing "|". "" and "|" both give "", "||" gives "".
std::string StripBars(std::string_view s);
// Removes leading and trailing blanks (spaces only, as VB's Trim; tabs stay).
std::string trimBlanks(std::string_view text);
// Upper case the way the program compares names and labels (Unicode letters included).
std::string upperText(std::string_view text);
// Cuts text at every separator; empty items are kept ("a,,b" gives "a", "", "b"; ""
// gives one empty item).
std::vector<std::string> splitText(std::string_view text, char separator);
// The part of s before its first NUL character (all of s when it has none).
std::string TextBeforeNul(std::string_view s);
// Case-insensitive equality is platform::equalsNoCase (platform/Codepage.h): it compares
// the way Windows compares names.

}  // namespace pgv::engine
