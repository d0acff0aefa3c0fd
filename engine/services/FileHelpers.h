#pragma once
// File helpers over the platform's Files interface, for every subsystem that creates,
// reads, writes, copies or removes files. Paths are absolute Windows paths.
//
// Safety rules all of them keep, on top of the Files interface's own (the portable backend
// refuses any change through the drive that maps to the host's root, AccessDenied):
//  - a symbolic link is never followed to change, read or copy what lies behind it;
//  - a drive root ("C:\") is never deleted, copied or written as a file.
// Errors are the Win32 codes of platform/Status.h.

#include <string>
#include <string_view>

#include "platform/Files.h"

namespace pgv::engine {

// Creates the folder and every missing folder above it. Success when it already exists as
// a folder; AlreadyExists when a file is in its place; AccessDenied when an existing folder
// on the way is a link (nothing is created through a link).
[[nodiscard]] platform::Status createFolderTree(platform::Files& files, std::string_view path);

// The whole content of a file. AccessDenied for a link or a folder; FileNotFound /
// PathNotFound when missing. bytes is cleared first and holds the content only on Success.
[[nodiscard]] platform::Status readWholeFile(platform::Files& files, std::string_view path, std::string& bytes);

// Replaces the file's content so that a reader sees the old file or the new one, never a
// cut one: the bytes go to path + ".part" in the same folder, which then replaces path. A
// link at path is replaced by the file, never written through. flush = true puts the data
// on the disk before the rename (slower; false for files that can be written again).
// AccessDenied for a drive root or a folder at path; the ".part" file never stays behind.
[[nodiscard]] platform::Status writeFileAtomically(platform::Files& files, std::string_view path,
                                                   std::string_view bytes, bool flush = true);

// Copies the folder tree from into to (created when missing), overwriting files of the
// same name. Links inside it are left out, neither followed nor copied. AccessDenied when
// from is a drive root or a link; InvalidParameter when to lies inside from; the first
// failure ends the copy and is returned (what was copied so far stays).
[[nodiscard]] platform::Status copyFolderTree(platform::Files& files, std::string_view from, std::string_view to);

// Deletes a file, or a folder with everything below it. A link is removed as a link, its
// target untouched; read-only files are made writable first. A missing path is Success.
// AccessDenied for a drive root. A failing item does not stop the rest; the first failure
// is returned.
[[nodiscard]] platform::Status deleteTree(platform::Files& files, std::string_view path);

}  // namespace pgv::engine
