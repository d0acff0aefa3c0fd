#pragma once
// Text helpers of the skin protocol: how command names are normalised and how handlers
// read their one argument string. They are the shared text helpers of
// engine/services/TextHelpers.h, named here for the shell's code.

#include "engine/services/TextHelpers.h"

namespace pgv::shell {

using engine::splitText;
using engine::StripBars;
using engine::trimBlanks;
using engine::upperText;

}  // namespace pgv::shell
