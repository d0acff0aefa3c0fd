// The options of a scheduled run, target by target.
//
// Unlike the interactive runs, which read the same check boxes, a scheduled run also
// switches four Windows tweaks on (never off), has no icon-cache step, leaves Internet
// Explorer's start page alone, and cleans Outlook's list before PowerPoint's.

#include "engine/scheduler/ScheduledOptions.h"

#include "engine/services/CacheEntries.h"
#include "engine/services/EngineObjects.h"

namespace pgv::engine {
namespace {

// The engine object a member holds; an object that could not be created fails the call.
template <class Interface>
Interface& engineIn(const std::unique_ptr<Interface>& object) {
  if (!object) throw EngineError(429, "PGVX", std::string("no object of ") + Interface::kClassId.progId);
  return *object;
}

// The call of an operation without arguments on one of the run's objects.
template <auto Member, auto Method>
void call(ScheduledRunEngines& engines) {
  (engineIn(engines.*Member).*Method)();
}

// A tweak of the Windows page, switched on.
template <auto Method>
void switchOn(ScheduledRunEngines& engines) {
  (engineIn(engines.misc).*Method)(true);
}

void deleteUrlCache(ScheduledRunEngines& engines) { deleteEveryCacheEntry(engineIn(engines.ie1)); }

using E = ScheduledRunEngines;

constexpr ScheduledOption kOptions[] = {
    // Windows (Misc_Functions).
    {"_root.WIN_BF", switchOn<&pgv::Misc_Functions::BootFaster>},
    {"_root.WIN_TF", call<&E::misc, &pgv::Misc_Functions::CleanTemp>},
    {"_root.WIN_CBTF", call<&E::misc, &pgv::Misc_Functions::DeleteCDBurningFolder>},
    {"_root.WIN_RB", call<&E::misc, &pgv::Misc_Functions::CleanRecycleBin>},
    {"_root.WIN_DRA", call<&E::misc, &pgv::Misc_Functions::DeleteDirect3DMRU>},
    {"_root.WIN_DIRA", call<&E::misc, &pgv::Misc_Functions::DeleteDirectInputMRU>},
    {"_root.WIN_DDRA", call<&E::misc, &pgv::Misc_Functions::DeleteDirectDrawMRU>},
    {"_root.WIN_CBD", call<&E::misc, &pgv::Misc_Functions::CleanClipboard>},
    {"_root.WIN_UAH", call<&E::misc, &pgv::Misc_Functions::CleanUserAssistHistory>},
    {"_root.WIN_CDH", call<&E::misc, &pgv::Misc_Functions::CleanCommonDialog>},
    {"_root.WIN_MSPRF", call<&E::misc, &pgv::Misc_Functions::DeleteMsPaintMRU>},
    {"_root.WIN_WRF", call<&E::misc, &pgv::Misc_Functions::CleanWordpadHistory>},
    {"_root.WIN_MPRF", call<&E::misc, &pgv::Misc_Functions::CleanMediaPlayerHistory>},
    {"_root.WIN_RH", call<&E::misc, &pgv::Misc_Functions::CleanRunDialog>},
    {"_root.WIN_FH", call<&E::misc, &pgv::Misc_Functions::CleanFindHistory>},
    {"_root.WIN_RD", call<&E::misc, &pgv::Misc_Functions::CleanRecent>},
    {"_root.WIN_RNC", call<&E::misc, &pgv::Misc_Functions::CleanNetworkConnections>},
    {"_root.WIN_RPC", call<&E::misc, &pgv::Misc_Functions::CleanPrinterConnections>},
    {"_root.WIN_RRC", call<&E::misc, &pgv::Misc_Functions::CleanRegEdit>},
    {"_root.WIN_TEM", call<&E::misc, &pgv::Misc_Functions::DeleteTemplatesFolder>},
    {"_root.WIN_OHWI", switchOn<&pgv::Misc_Functions::Optimize_HardDisk_when_idle>},
    {"_root.WIN_CWTF", switchOn<&pgv::Misc_Functions::FlatWindows>},
    {"_root.WIN_EAS", switchOn<&pgv::Misc_Functions::EnableAutomaticSharing>},
    {"_root.WIN_CWLF", call<&E::misc, &pgv::Misc_Functions::CleanWindowsLogFiles>},
    // Internet Explorer (IE). The AutoComplete box ticked means AutoComplete off, as on
    // the page where the user ticked it.
    {"_root.IE_TU", call<&E::ie1, &pgv::IE::CleanTypedUrls>},
    {"_root.IE_AC", call<&E::ie1, &pgv::IE::DisableAutoComplete>, call<&E::ie1, &pgv::IE::EnableAutoComplete>},
    {"_root.IE_DF", call<&E::ie1, &pgv::IE::CleanDownloadDirectory>},
    {"_root.IE_CA", deleteUrlCache},
    {"_root.IE_HI", call<&E::ie1, &pgv::IE::CleanHistory>},
    {"_root.IE_CO", call<&E::ie1, &pgv::IE::Remove_Cookies>},
    // Netscape.
    {"_root.NS_MT", call<&E::NS, &pgv::Netscape::Delete_Mail>},
    {"_root.NS_HI", call<&E::NS, &pgv::Netscape::Delete_History>},
    {"_root.NS_CA", call<&E::NS, &pgv::Netscape::Delete_Cache>},
    {"_root.NS_AC", call<&E::NS, &pgv::Netscape::Delete_AutoComplete>},
    {"_root.NS_CO", call<&E::NS, &pgv::Netscape::Delete_Cookies>},
    // Firefox.
    {"_root.FF_CHATU", call<&E::ff, &pgv::FireFox::Delete_History>},
    {"_root.FF_CCA", call<&E::ff, &pgv::FireFox::Delete_Cache>},
    {"_root.FF_CCO", call<&E::ff, &pgv::FireFox::Delete_Cookies>},
    {"_root.FF_CB", call<&E::ff, &pgv::FireFox::Delete_Bookmarks>},
    // Opera.
    {"_root.OP_HI", call<&E::op, &pgv::Opera::CleanHistory>},
    {"_root.OP_CO", call<&E::op, &pgv::Opera::CleanCookies>},
    {"_root.OP_CA", call<&E::op, &pgv::Opera::CleanCache>},
    // AOL.
    {"_root.AOL_ICF", call<&E::ao, &pgv::AOL::CleanAOLTemp>},
    {"_root.AOL_DF", call<&E::ao, &pgv::AOL::CleanAOLDownloads>},
    // Office.
    {"_root.MO_AM", call<&E::off, &pgv::Office::CleanOfficeAccessMRU>},
    {"_root.MO_WM", call<&E::off, &pgv::Office::CleanOfficeWordMRU>},
    {"_root.MO_EM", call<&E::off, &pgv::Office::CleanOfficeExcelMRU>},
    {"_root.MO_OM", call<&E::off, &pgv::Office::CleanOfficeOutlookMRU>},
    {"_root.MO_PM", call<&E::off, &pgv::Office::CleanOfficePowerPointMRU>},
    {"_root.MO_PEM", call<&E::off, &pgv::Office::CleanOfficePhotoEditorMRU>},
    // MSN Messenger.
    {"_root.MSN_RFF", call<&E::msn1, &pgv::MSN::CleanMSNRecivedFolder>},
    {"_root.MSN_AS", call<&E::msn1, &pgv::MSN::CleanMSNAccountSettings>},
    // Yahoo Messenger.
    {"_root.Yahoo_CPS", call<&E::ya, &pgv::YahooMessenger::CleanYahooPager>},
    {"_root.Yahoo_RYP", call<&E::ya, &pgv::YahooMessenger::CleanYahooProfiles>},
    // ICQ.
    {"_root.ICQ_B", call<&E::icq1, &pgv::ICQ::CleanICQBookmarks>},
    {"_root.ICQ_BC", call<&E::icq1, &pgv::ICQ::CleanICQBrowserCache>},
    {"_root.ICQ_RF", call<&E::icq1, &pgv::ICQ::CleanICQReceivedFiles>},
    {"_root.ICQ_RCH", call<&E::icq1, &pgv::ICQ::CleanICQChats>},
};

// Creates one object of the member's class, listening to it; null when it cannot be made.
template <class Interface>
void create(std::unique_ptr<Interface>& member, LogListener* log) {
  try {
    member = createEngineObject<Interface>();
    member->setListener(log);
  } catch (const std::exception&) {
    member.reset();
  }
}

}  // namespace

void ScheduledRunEngines::createAll(LogListener* log) {
  create(misc, log);
  create(ie1, log);
  create(NS, log);
  create(ff, log);
  create(op, log);
  create(ao, log);
  create(off, log);
  create(msn1, log);
  create(ya, log);
  create(icq1, log);
}

OptionState optionState(std::string_view storedText) {
  if (storedText == "true" || storedText == "1") return OptionState::On;
  if (storedText == "false" || storedText == "0") return OptionState::Off;
  return OptionState::Neither;
}

std::span<const ScheduledOption> scheduledOptions() { return kOptions; }

}  // namespace pgv::engine
