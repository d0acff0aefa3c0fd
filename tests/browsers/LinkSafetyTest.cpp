// A symbolic link in or above a cleaned folder that points outside the machine is never
// followed: what it points at survives every cleaner.

#include <unistd.h>

#include <cstdio>

#include "engine/cleaners/ICQ.h"
#include "engine/cleaners/MSN.h"
#include "engine/cleaners/Netscape.h"
#include "engine/services/cRegistry.h"
#include "tests/browsers/CleanerFixture.h"

namespace pgv::test {
namespace {

const std::string kProfiles = std::string(CleanerMachine::kAppData) + "/netscape/nsb/Profiles";

// A failed link adds a non-fatal failure, so the case still runs its cleaning and checks.
void symlinkOrFail(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) ADD_FAILURE() << "cannot link " << link;
}

TEST(LinkSafety, TargetsOutsideTheMachineSurvive) {
  struct Case {
    const char* name;
    // Places links in the machine that point into outside (a host folder).
    std::vector<std::string> outsideFiles;  // seeded in outside, relative
    // Receives the machine and the outside folder and places links in the machine that point into
    // it.
    std::function<void(CleanerMachine&, const TempDir& outside)> link;
    std::function<void()> clean;
  };
  const Case cases[] = {
      {"links inside the Netscape cache",
       {"precious.txt"},
       [](CleanerMachine& m, const TempDir& outside) {
         m.put(kProfiles + "/p.default/cache/own.bin");
         // One link to the outside folder and one to a single outside file, both inside the cache
         // the option empties, next to an ordinary file.
         symlinkOrFail(outside.path(), m.hostC(kProfiles + "/p.default/cache/folder-link"));
         symlinkOrFail(outside / "precious.txt", m.hostC(kProfiles + "/p.default/cache/file-link"));
       },
       [] { engine::Netscape().Delete_Cache(); }},
      {"a Netscape profile that is a link",
       {"cookies.txt", "history.dat", "cache/c.bin", "mail/a/Trash"},
       [](CleanerMachine& m, const TempDir& outside) {
         // The Profiles folder must exist first, because symlink does not create the link's parent
         // folders.
         m.makeFolder(kProfiles);
         symlinkOrFail(outside.path(), m.hostC(kProfiles + "/linked.default"));
       },
       [] {
         engine::Netscape ns;
         ns.Delete_Cookies();
         ns.Delete_History();
         ns.Delete_Cache();
         ns.Delete_Mail();
       }},
      {"a documents folder that is a link, as Wine makes it",
       {"My Received Files/photo.jpg", "ICQ Lite/111111/photo.jpg"},
       [](CleanerMachine& m, const TempDir& outside) {
         // An ICQ owner is registered so CleanICQReceivedFiles has an owner whose save folder lies
         // below the documents folder.
         CleanerMachine::setString(engine::HKEY_LOCAL_MACHINE, "SOFTWARE\\Mirabilis\\ICQ\\NewOwners\\111111", "x", "1");
         // Removes the empty My Documents folder the constructor made, so the link can take its
         // name.
         std::remove(m.hostC(CleanerMachine::kPersonal).c_str());
         symlinkOrFail(outside.path(), m.hostC(CleanerMachine::kPersonal));
       },
       [] {
         engine::MSN().CleanMSNRecivedFolder();
         engine::ICQ().CleanICQReceivedFiles();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanerMachine m;
    TempDir outside;
    // precious.txt is written in every case, so each case also checks it survived.
    writeHostFile(outside / "precious.txt", "keep");
    for (const std::string& file : c.outsideFiles) writeHostFile(outside / file, "keep");
    c.link(m, outside);
    // The cleaners run without a listener; only the outside files' contents are checked
    // afterwards.
    c.clean();
    for (const std::string& file : c.outsideFiles) EXPECT_EQ(readHostFile(outside / file), "keep") << file;
    EXPECT_EQ(readHostFile(outside / "precious.txt"), "keep");
  }
}

}  // namespace
}  // namespace pgv::test
