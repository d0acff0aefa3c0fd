// Demo plug-ins of a new machine and the traces they find.

#include <initializer_list>
#include <memory>

#include "engine/plugins/Plugins.h"
#include "engine/services/cRegistry.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;

// The status of each createDirectory is discarded, so a folder that exists or cannot be made does
// not stop the rest. The lists name parents before children.
void createFolders(platform::Files& files, std::initializer_list<const char*> folders) {
  for (const char* folder : folders) (void)files.createDirectory(folder);
}

// Only the name, category, detection key and the three trace lists are set; every other Plugin
// field keeps its default.
Plugin demoPlugin(const char* name, const char* category, const char* detect, const char* registry,
                  const char* files, const char* folders) {
  Plugin P;
  P.Name = name;
  P.Cat = category;
  P.Detect = detect;
  P.SetRCList = registry;
  P.SetFCList = files;
  P.SetFOCList = folders;
  return P;
}

}  // namespace

// The registry values and files are written first and the three plug-ins that describe them are
// added last. PhotoBox and TuneBox get the key their Detect names; OldChat's Detect key is never
// written.
void seedPluginTraces(platform::Platform& platform) {
  platform::Files& files = platform.files();
  const std::int32_t hkcu = engine::HKEY_CURRENT_USER;
  const std::int32_t hklm = engine::HKEY_LOCAL_MACHINE;

  // PhotoBox: installed; a recent-files key, a remembered folder value, two files and a cache.
  setDemoString(hklm, "Software\\PhotoBox", "InstallDir", "C:\\Program Files\\PhotoBox");
  setDemoString(hkcu, "Software\\PhotoBox\\Recent", "File1", "C:\\Private\\holiday.jpg");
  setDemoString(hkcu, "Software\\PhotoBox\\Recent", "File2", "C:\\Private\\passport.png");
  setDemoString(hkcu, "Software\\PhotoBox\\Settings", "LastFolder", "C:\\Private");
  // Zoom sits in the same Settings key as LastFolder, but PhotoBox's registry list names that key
  // with "+ Value`= LastFolder", leaving Zoom unnamed.
  setDemoString(hkcu, "Software\\PhotoBox\\Settings", "Zoom", "100");
  createFolders(files, {"C:\\Program Files\\PhotoBox", "C:\\Program Files\\PhotoBox\\Cache",
                        "C:\\Program Files\\PhotoBox\\Cache\\Thumbnails"});
  writeDemoFile(files, "C:\\Program Files\\PhotoBox\\history.log", "opened holiday.jpg\r\nopened passport.png\r\n");
  writeDemoFile(files, "C:\\Program Files\\PhotoBox\\session.dat", "last session");
  // The cache files hold 2048 and 512 repeated letters, giving the Cache folder and its Thumbnails
  // subfolder a non-zero size.
  writeDemoFile(files, "C:\\Program Files\\PhotoBox\\Cache\\preview1.bmp", std::string(2048, 'p'));
  writeDemoFile(files, "C:\\Program Files\\PhotoBox\\Cache\\Thumbnails\\thumb1.bmp", std::string(512, 't'));

  // TuneBox: installed; its playlist history.
  setDemoString(hkcu, "Software\\TuneBox", "Volume", "80");
  // This value points at the recent.m3u written below, so the key and the file list of TuneBox
  // name the same trace.
  setDemoString(hkcu, "Software\\TuneBox\\Playlists", "Last", "C:\\Program Files\\TuneBox\\recent.m3u");
  createFolders(files, {"C:\\Program Files\\TuneBox"});
  writeDemoFile(files, "C:\\Program Files\\TuneBox\\recent.m3u", "#EXTM3U\r\nsong.mp3\r\n");

  // OldChat: uninstalled long ago (no Detect key) but its logs stayed.
  createFolders(files, {"C:\\Program Files\\OldChat", "C:\\Program Files\\OldChat\\Logs"});
  writeDemoFile(files, "C:\\Program Files\\OldChat\\Logs\\2005-12-24.txt", "<friend> see you tomorrow\r\n");

  // Within a list, entries are joined with '|', as in PhotoBox's two registry keys and two files.
  // An empty string is passed where a plug-in has no list of that kind.
  Plugin plugins[] = {
      demoPlugin("PhotoBox", "Graphics", "HKEY_LOCAL_MACHINE\\Software\\PhotoBox",
                 "HKEY_CURRENT_USER\\Software\\PhotoBox\\Recent|"
                 "HKEY_CURRENT_USER\\Software\\PhotoBox\\Settings+ Value`= LastFolder",
                 "C:\\Program Files\\PhotoBox\\history.log|C:\\Program Files\\PhotoBox\\session.dat",
                 "C:\\Program Files\\PhotoBox\\Cache"),
      demoPlugin("TuneBox Player", "Multimedia", "HKEY_CURRENT_USER\\Software\\TuneBox",
                 "HKEY_CURRENT_USER\\Software\\TuneBox\\Playlists", "C:\\Program Files\\TuneBox\\recent.m3u", ""),
      demoPlugin("OldChat", "Messengers", "HKEY_LOCAL_MACHINE\\Software\\OldChat", "", "",
                 "C:\\Program Files\\OldChat\\Logs"),
  };
  // The plug-ins go into the store in array order.
  engine::Plugins store;
  for (Plugin& P : plugins) store.AddPlugin(P);
}

}  // namespace pgv::shell
