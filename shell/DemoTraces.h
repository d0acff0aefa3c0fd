#pragma once
// The traces `init-machine --demo` seeds, so that every page of the program finds and
// cleans something on a new machine. Each subsystem adds its own seeding function here.

#include "platform/Platform.h"

namespace pgv::shell {

// Writers the demo seeding shares: a REG_SZ value through the registry class, and a
// file's whole content (nothing happens when the file cannot be created).
void setDemoString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value);
void writeDemoFile(platform::Files& files, const std::string& path, std::string_view content);

void seedDemoTraces(platform::Platform& platform);

// Installed programs, start-up entries, browsers and messengers the detection finds.
void seedSystemTraces(platform::Platform& platform);

// A folder of private files to shred (C:\Private), with a sub-folder and scratch files
// of one type and several sizes for delete-by-type.
void seedShredderTraces(platform::Platform& platform);

// A plug-ins file with three plug-ins and the traces they clean: two for installed
// programs (a registry key, a value, files and a folder) and one for a program that is
// gone but left a folder behind.
void seedPluginTraces(platform::Platform& platform);
// Dangling registry entries of every kind the registry scan finds, next to valid ones.
void seedRegistryCleanerTraces(platform::Platform& platform);
// Every trace of the Windows page: temporary, CD-burning and template files, the recycle
// bin of C:, the lists of Explorer and the accessories, the icon cache, connections and
// log files.
void seedWindowsTraces(platform::Platform& platform);

// The recently-used lists of every Office program for Office 2000, XP and 2003.
void seedOfficeTraces(platform::Platform& platform);
// Internet Explorer's traces: URL cache (index.dat with files), history, cookies, typed
// addresses, download folder, favorites, a stored form password and a start page.
void seedInternetExplorerTraces(platform::Platform& platform);
// A registered type library and a stray copy of it (C:\Old Setup\democtl.dll).
void seedDllCleanerTraces(platform::Platform& platform);
// The user's Local AppData in the modern layout (C:\users\<name>\AppData\Local) with
// old temporary files, a crash dump, an embedded browser's caches, shader caches, and an
// old copy of the registry file beside the machine's own.
void seedWinePrefixTraces(platform::Platform& platform);

}  // namespace pgv::shell
