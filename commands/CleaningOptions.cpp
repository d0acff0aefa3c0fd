// The check boxes of the cleaning runs' flag positions.

#include "commands/CleaningOptions.h"

namespace pgv::shell {
namespace {

// Each array lists the check boxes of one run in flag-position order, so element i is the skin
// variable of position i. The arrays follow the same order as that run's step array in
// CleaningRuns.cpp, which the Windows (21) and Office (6) step comments confirm by naming these
// variables.
constexpr const char* kIE[] = {"_root.IE_TU", "_root.IE_AC", "_root.IE_DF", "_root.IE_CA", "_root.IE_HI", "_root.IE_CO"};
constexpr const char* kNetscape[] = {"_root.NS_MT", "_root.NS_HI", "_root.NS_CA", "_root.NS_AC", "_root.NS_CO"};
constexpr const char* kFireFox[] = {"_root.FF_CHATU", "_root.FF_CCA", "_root.FF_CCO", "_root.FF_CB"};
constexpr const char* kOpera[] = {"_root.OP_HI", "_root.OP_CO", "_root.OP_CA"};
constexpr const char* kAOL[] = {"_root.AOL_ICF", "_root.AOL_DF"};
constexpr const char* kMSN[] = {"_root.MSN_RFF", "_root.MSN_AS"};
constexpr const char* kICQ[] = {"_root.ICQ_B", "_root.ICQ_BC", "_root.ICQ_RF", "_root.ICQ_RCH"};
constexpr const char* kYahoo[] = {"_root.Yahoo_CPS", "_root.Yahoo_RYP"};
constexpr const char* kWindows[] = {
    "_root.WIN_TF",  "_root.WIN_CBTF",  "_root.WIN_TEM", "_root.WIN_RB",   "_root.WIN_DRA",  "_root.WIN_DIRA",
    "_root.WIN_DDRA", "_root.WIN_CBD",  "_root.WIN_UAH", "_root.WIN_CDH",  "_root.WIN_MSPRF", "_root.WIN_WRF",
    "_root.WIN_MPRF", "_root.WIN_RH",   "_root.WIN_FH",  "_root.WIN_RD",   "_root.WIN_CREH", "_root.WIN_RPC",
    "_root.WIN_RRC",  "_root.WIN_RNC",  "_root.WIN_CWLF"};
constexpr const char* kOffice[] = {"_root.MO_AM", "_root.MO_WM", "_root.MO_EM", "_root.MO_PM", "_root.MO_OM", "_root.MO_PEM"};
constexpr const char* kWinePrefix[] = {"_root.WP_TF", "_root.WP_CD", "_root.WP_BC", "_root.WP_SC", "_root.WP_RB"};

// The command strings are the ones the run rows use. They are compared exactly, so a command
// spelled differently from its run gets no options.
constexpr CleaningOptions kOptions[] = {
    {"IDC_FS_IE", "Internet Explorer", kIE},   {"IDC_FS_NS", "Netscape", kNetscape},
    {"IDC_FS_FF", "Firefox", kFireFox},        {"IDC_FS_OP", "Opera", kOpera},
    {"IDC_FS_AOL", "AOL", kAOL},               {"IDC_FS_MSN", "MSN Messenger", kMSN},
    {"IDC_FS_ICQ", "ICQ", kICQ},               {"IDC_FS_YAHOO", "Yahoo Messenger", kYahoo},
    {"IDC_FS_WIN", "Windows", kWindows},       {"IDC_FS_MO", "Office", kOffice},
    {"IDC_FS_WINEPREFIX", "Wine prefix", kWinePrefix},
};

}  // namespace

// The span covers the whole static table, so it stays valid for the life of the program.
std::span<const CleaningOptions> cleaningOptions() { return kOptions; }

// This is a linear, case-sensitive scan of the eleven rows. "IDC_FS_WIN" finds Windows, while
// "idc_fs_win" or an unknown command returns null.
const CleaningOptions* findCleaningOptions(std::string_view command) {
  for (const CleaningOptions& options : kOptions) {
    if (options.command == command) return &options;
  }
  return nullptr;
}

// An unknown command gives "". Otherwise the position indexes the run's check boxes; for example,
// ("IDC_FS_WIN", 3) gives "_root.WIN_RB".
std::string checkBoxOf(std::string_view command, std::size_t position) {
  const CleaningOptions* options = findCleaningOptions(command);
  if (!options) return {};
  if (position < options->checkBoxes.size()) return options->checkBoxes[position];
  // Past the last box, Internet Explorer answers "_root.HomePage" for every position. Position 6
  // is the one beforeStep reports before afterSteps passes the start page. Other runs give "", so
  // ("IDC_FS_NS", 5) is "".
  return command == "IDC_FS_IE" ? "_root.HomePage" : "";
}

}  // namespace pgv::shell
