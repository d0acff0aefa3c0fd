#pragma once
// What the shredder commands tell the user beyond the shred itself: which of the chosen
// paths were not there (so that a failure never looks like success), and the question
// that delete-by-type asks before it shreds anything.

#include <string>
#include <vector>

#include "platform/Files.h"

namespace pgv::shell {

class Texts;

enum class PathKind { File, Folder };

// True for a path the file functions can take: not blank, none of the characters that
// Windows forbids in names (< > | * ? " and control characters), at most MaxPath - 1
// characters. The skin checks typed paths the same way before it answers.
bool isUsablePath(const std::string& path);

// The paths among paths that are not there as the kind asked for (a folder given as a
// file counts as not found, and the other way round). Blank items are skipped.
std::vector<std::string> missingPaths(platform::Files& files, const std::vector<std::string>& paths, PathKind kind);

// The text naming what was not found: the lead text, then one path per line.
std::string notFoundText(Texts& texts, const std::vector<std::string>& missing, PathKind kind);

// "Shred the files of type T in F, of any size?" and the like, with the size window in
// kilobytes as the engine applies it.
std::string deleteByTypeQuestion(Texts& texts, const std::string& folder, const std::string& type, double maxKb,
                                 double minKb);

}  // namespace pgv::shell
