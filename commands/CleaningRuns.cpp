// The cleaning runs: one row per target and the function that runs a row.
//
// Each target's steps are their own array below, so that the issue that builds a target's
// engine class fills in its array and its row and touches nothing else. An empty array
// is a target whose engine class does not exist yet: its command creates nothing and
// calls nothing.

#include "commands/CleaningRuns.h"

#include "commands/CleanSummaryCommands.h"

#include <memory>
#include <vector>

#include "engine/api/AOL.h"
#include "engine/api/FireFox.h"
#include "engine/api/ICQ.h"
#include "engine/api/IE.h"
#include "engine/api/Misc_Functions.h"
#include "engine/api/MSN.h"
#include "engine/api/Netscape.h"
#include "engine/api/Office.h"
#include "engine/api/Opera.h"
#include "engine/api/WinePrefix.h"
#include "engine/api/YahooMessenger.h"
#include "engine/services/CacheEntries.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "shell/Engine.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Internet Explorer (engine IE): position 3 lists the URL cache and deletes every entry
// of the list, first to last (an empty list: no call); afterSteps passes the start page.
void cleanUrlCache(EngineObject& engine, CleaningRunContext&) { engine::deleteEveryCacheEntry(static_cast<IE&>(engine)); }
void passHomePage(EngineObject& engine, CleaningRunContext& context) {
  static_cast<IE&>(engine).SetHomePage(context.homePage ? context.homePage() : std::string());
}
constexpr FlagStep kIESteps[] = {
    {call<&IE::CleanTypedUrls>},                                   // typed addresses
    {call<&IE::DisableAutoComplete>, call<&IE::EnableAutoComplete>},  // set: off, clear: on
    {call<&IE::CleanDownloadDirectory>},                           // download folder
    {cleanUrlCache},                                               // temporary internet files
    {call<&IE::CleanHistory>},                                     // history
    {call<&IE::Remove_Cookies>},                                   // cookies
};
// Netscape (engine Netscape): mail, history, cache, AutoComplete, cookies.
constexpr FlagStep kNetscapeSteps[] = {
    {call<&Netscape::Delete_Mail>},         {call<&Netscape::Delete_History>},
    {call<&Netscape::Delete_Cache>},        {call<&Netscape::Delete_AutoComplete>},
    {call<&Netscape::Delete_Cookies>},
};
// Firefox (engine FireFox): history, cache, cookies, bookmarks.
constexpr FlagStep kFireFoxSteps[] = {
    {call<&FireFox::Delete_History>},
    {call<&FireFox::Delete_Cache>},
    {call<&FireFox::Delete_Cookies>},
    {call<&FireFox::Delete_Bookmarks>},
};
// Opera (engine Opera): history, cookies, cache.
constexpr FlagStep kOperaSteps[] = {
    {call<&Opera::CleanHistory>},
    {call<&Opera::CleanCookies>},
    {call<&Opera::CleanCache>},
};
// AOL (engine AOL): temporary files, downloads.
constexpr FlagStep kAOLSteps[] = {
    {call<&AOL::CleanAOLTemp>},
    {call<&AOL::CleanAOLDownloads>},
};
// MSN Messenger (engine MSN): received files, account settings.
constexpr FlagStep kMSNSteps[] = {
    {call<&MSN::CleanMSNRecivedFolder>},
    {call<&MSN::CleanMSNAccountSettings>},
};
// ICQ (engine ICQ): bookmarks, browser cache, received files, chats.
constexpr FlagStep kICQSteps[] = {
    {call<&ICQ::CleanICQBookmarks>},
    {call<&ICQ::CleanICQBrowserCache>},
    {call<&ICQ::CleanICQReceivedFiles>},
    {call<&ICQ::CleanICQChats>},
};
// Yahoo Messenger (engine YahooMessenger): pager, profiles.
constexpr FlagStep kYahooSteps[] = {
    {call<&YahooMessenger::CleanYahooPager>},
    {call<&YahooMessenger::CleanYahooProfiles>},
};
// Windows (engine Misc_Functions): 21 positions; the recycle-bin (3) and clipboard (7)
// steps set CleanRecBen.
constexpr FlagStep kWindowsStepList[] = {
    {call<&Misc_Functions::CleanTemp>},                                // 0 _root.WIN_TF
    {call<&Misc_Functions::DeleteCDBurningFolder>},                    // 1 _root.WIN_CBTF
    {call<&Misc_Functions::DeleteTemplatesFolder>},                    // 2 _root.WIN_TEM
    {callAndMarkCleanRecBen<&Misc_Functions::CleanRecycleBin>},        // 3 _root.WIN_RB
    {call<&Misc_Functions::DeleteDirect3DMRU>},                        // 4 _root.WIN_DRA
    {call<&Misc_Functions::DeleteDirectInputMRU>},                     // 5 _root.WIN_DIRA
    {call<&Misc_Functions::DeleteDirectDrawMRU>},                      // 6 _root.WIN_DDRA
    {callAndMarkCleanRecBen<&Misc_Functions::CleanClipboard>},         // 7 _root.WIN_CBD
    {call<&Misc_Functions::CleanUserAssistHistory>},                   // 8 _root.WIN_UAH
    {call<&Misc_Functions::CleanCommonDialog>},                        // 9 _root.WIN_CDH
    {call<&Misc_Functions::DeleteMsPaintMRU>},                         // 10 _root.WIN_MSPRF
    {call<&Misc_Functions::CleanWordpadHistory>},                      // 11 _root.WIN_WRF
    {call<&Misc_Functions::CleanMediaPlayerHistory>},                  // 12 _root.WIN_MPRF
    {call<&Misc_Functions::CleanRunDialog>},                           // 13 _root.WIN_RH
    {call<&Misc_Functions::CleanFindHistory>},                         // 14 _root.WIN_FH
    {call<&Misc_Functions::CleanRecent>},                              // 15 _root.WIN_RD
    {call<&Misc_Functions::CleanIconCash>},                            // 16 _root.WIN_CREH
    {call<&Misc_Functions::CleanPrinterConnections>},                  // 17 _root.WIN_RPC
    {call<&Misc_Functions::CleanRegEdit>},                             // 18 _root.WIN_RRC
    {call<&Misc_Functions::CleanNetworkConnections>},                  // 19 _root.WIN_RNC
    {call<&Misc_Functions::CleanWindowsLogFiles>},                     // 20 _root.WIN_CWLF
};
constexpr std::span<const FlagStep> kWindowsSteps{kWindowsStepList};
// Office (engine Office): Access, Word, Excel, PowerPoint, Outlook, Photo Editor lists.
constexpr FlagStep kOfficeStepList[] = {
    {call<&Office::CleanOfficeAccessMRU>},       // 0 _root.MO_AM
    {call<&Office::CleanOfficeWordMRU>},         // 1 _root.MO_WM
    {call<&Office::CleanOfficeExcelMRU>},        // 2 _root.MO_EM
    {call<&Office::CleanOfficePowerPointMRU>},   // 3 _root.MO_PM
    {call<&Office::CleanOfficeOutlookMRU>},      // 4 _root.MO_OM
    {call<&Office::CleanOfficePhotoEditorMRU>},  // 5 _root.MO_PEM
};
constexpr std::span<const FlagStep> kOfficeSteps{kOfficeStepList};

// Wine prefix (engine WinePrefix), the modern Windows layout of a Wine prefix: temporary
// files, crash dumps, embedded browsers' caches; shader caches and old registry copies
// only when ticked.
constexpr FlagStep kWinePrefixStepList[] = {
    {call<&WinePrefix::CleanTempFolders>},      // 0 _root.WP_TF
    {call<&WinePrefix::CleanCrashDumps>},       // 1 _root.WP_CD
    {call<&WinePrefix::CleanBrowserCaches>},    // 2 _root.WP_BC
    {call<&WinePrefix::CleanShaderCaches>},     // 3 _root.WP_SC
    {call<&WinePrefix::CleanRegistryBackups>},  // 4 _root.WP_RB
};
constexpr std::span<const FlagStep> kWinePrefixSteps{kWinePrefixStepList};

constexpr CleaningRun kRuns[] = {
    {"IDC_FS_IE", classid::IE, attachLogTo<IE>, kIESteps, passHomePage},
    {"IDC_FS_NS", classid::Netscape, attachLogTo<Netscape>, kNetscapeSteps},
    {"IDC_FS_FF", classid::FireFox, attachLogTo<FireFox>, kFireFoxSteps},
    {"IDC_FS_OP", classid::Opera, attachLogTo<Opera>, kOperaSteps},
    {"IDC_FS_AOL", classid::AOL, attachLogTo<AOL>, kAOLSteps},
    {"IDC_FS_MSN", classid::MSN, attachLogTo<MSN>, kMSNSteps},
    {"IDC_FS_ICQ", classid::ICQ, attachLogTo<ICQ>, kICQSteps},
    {"IDC_FS_YAHOO", classid::YahooMessenger, attachLogTo<YahooMessenger>, kYahooSteps},
    {"IDC_FS_WIN", classid::Misc_Functions, attachLogTo<Misc_Functions>, kWindowsSteps},
    {"IDC_FS_MO", classid::Office, attachLogTo<Office>, kOfficeSteps},
    {"IDC_FS_WINEPREFIX", classid::WinePrefix, attachLogTo<WinePrefix>, kWinePrefixSteps},
};

// Listens to the engine for as long as it lives, also when a step throws past the run.
class Listening {
 public:
  Listening(const CleaningRun& run, EngineObject& engine, LogListener* log) : run_(run), engine_(engine) {
    attached_ = run_.attachLog && log && engine::skipFailure([&] { run_.attachLog(engine_, log); });
  }
  ~Listening() {
    if (attached_) engine::skipFailure([&] { run_.attachLog(engine_, nullptr); });
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  const CleaningRun& run_;
  EngineObject& engine_;
  bool attached_ = false;
};

}  // namespace

std::span<const CleaningRun> cleaningRuns() { return kRuns; }

const CleaningRun* findCleaningRun(std::string_view command) {
  for (const CleaningRun& run : kRuns) {
    if (run.command == command) return &run;
  }
  return nullptr;
}

bool isFlagSet(std::string_view element) {
  const std::string trimmed = engine::trimBlanks(element);
  return trimmed == "1" || trimmed == "true";
}

void runCleaning(const CleaningRun& run, EngineObject& engine, std::string_view flagList,
                 CleaningRunContext& context) {
  const Listening listening(run, engine, context.log);
  // Each run keeps its own list: a command handled nested inside this run cannot change it.
  const std::vector<std::string> flags = engine::splitText(flagList, ',');
  for (std::size_t position = 0; position < run.steps.size(); ++position) {
    const bool set = position < flags.size() && isFlagSet(flags[position]);
    const FlagStep& step = run.steps[position];
    if (const CleaningStep action = set ? step.whenSet : step.whenClear) {
      if (context.beforeStep) context.beforeStep(position);
      engine::skipFailure([&] { action(engine, context); });
    }
  }
  if (run.afterSteps) {
    if (context.beforeStep) context.beforeStep(run.steps.size());
    engine::skipFailure([&] { run.afterSteps(engine, context); });
  }
}

void runCleaning(const Engine& engine, const CleaningRun& run, std::string_view flagList,
                 CleaningRunContext& context) {
  std::unique_ptr<EngineObject> object;
  if (!engine::skipFailure([&] { object = engine.createObject(run.classId); })) return;
  runCleaning(run, *object, flagList, context);
}

Flow runCleaningCommand(Program& program, std::string_view command, const std::string& args) {
  // Recorded, so that the page can show what was removed and what could not be.
  return cleanWithSummary(program, command, args);
}

}  // namespace pgv::shell
