// The connection booster page: its figures, the stored choices and the control panels.

#include "commands/ConnectionBooster.h"

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// Expected page figures: mtu and mss may be expected absent, while rwin, syn and ndl must be set.
struct Figures {
  std::optional<std::string> mtu, mss;
  std::string rwin, syn, ndl;
};

// Compares the last value each mainfrm variable received; ttl, MSecTime and MSecIntreval are the
// same for every connection type, and the rest come from expected.
void expectFigures(const Events& events, const Figures& expected) {
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.mtu"), expected.mtu);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.mss"), expected.mss);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.rwin"), expected.rwin);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.ttl"), "64");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.MSecTime"), "7200000");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.MSecIntreval"), "1000");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.syn"), expected.syn);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.ndl"), expected.ndl);
}

// Presses OK on the completion box that the last events opened.
void confirmCompletion(SkinSession& session, const Events& events) {
  // Checking the title first makes a missing completion box fail here rather than send OK to a box
  // that is not open.
  ASSERT_EQ(lastSet(events, "msgboxWindow", "_root.title1"), en::kDone);
  session.command("msgboxWindow", en::kDone, en::kOk);
  session.untilIdle();
}

// Two starts on one store: the first changes every setting, and the second checks that the page
// shows them.
TEST_F(ShellTest, ConnectionTypeFiguresAndTheStoredChoices) {
  const std::string perUser = kPerUser;
  {
    // A first start: the dial-up figures and the defaults of an empty store.
    Events started;
    auto session = startAndWait(&started);
    // The figures are in the order mtu, mss, rwin, syn, ndl.
    expectFigures(started, {"576", "536", "6432", "0", "0"});
    EXPECT_EQ(lastSet(started, "mainfrm", "_root.minStepper"), "0");

    struct Case {
      const char* flags;
      const char* stored;
      const char* mtu;
      const char* mss;
    };
    // Position 0 is dial-up, 1 cable, 2 DSL and 3 LAN; in every case mss is mtu minus 40, so 1492
    // gives 1452.
    const Case cases[] = {
        {"false,true,true,false", "Cable", "1500", "1460"},  // the first "true" wins
        {"false,false,false,false", "Dial", "576", "536"},   // none: dial-up
        {"false, false ,TRUE,false", "Dsl", "1492", "1452"}, // blanks go, any letter case
        {"false,false,false,True", "Lan", "1500", "1460"},
        {" true ,false,false,false", "Dial", "576", "536"},
        {"", "Dial", "576", "536"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.flags);
      session->command("mainfrm", "IDC_FS_CONNECTION", c.flags);
      Events chosen = session->untilIdle();
      expectFigures(chosen, {c.mtu, c.mss, "6432", "0", "0"});
      EXPECT_EQ(userValue(perUser + "\\Mode", "Mode"), c.stored);
    }
    // Leaves DSL stored, which the next start shows as 1492 and 1452.
    session->command("mainfrm", "IDC_FS_CONNECTION", "false,false,true,false");
    session->untilIdle();

    // Advanced mode: three values, trimmed and stored as entered, then the completion box.
    session->command("mainfrm", "IDC_FS_ADVANCEDMODEFINISHED", "8192, 1 , 0");
    // The third value is stored under nd1 and comes back on the next start as the page's ndl.
    confirmCompletion(*session, session->untilIdle());
    EXPECT_EQ(userValue(perUser + "\\ISB", "rwin"), "8192");
    EXPECT_EQ(userValue(perUser + "\\ISB", "syn"), "1");
    EXPECT_EQ(userValue(perUser + "\\ISB", "nd1"), "0");
    // Fewer than three: nothing is stored, and the user hears why.
    session->command("mainfrm", "IDC_FS_ADVANCEDMODEFINISHED", "4096,2");
    // A short list shows one notice, opens no completion box and keeps the earlier rwin of 8192.
    Events incomplete = session->untilIdle();
    EXPECT_EQ(eventsOf(incomplete, "notice").size(), 1u);
    EXPECT_EQ(lastSet(incomplete, "msgboxWindow", "_root.title1"), std::nullopt);
    EXPECT_EQ(userValue(perUser + "\\ISB", "rwin"), "8192");

    // The ping panel.
    session->setVariable("mainfrm", "_root.PingInput", "ping.example.org");
    // The ping settings command stores whatever PingInput holds at that moment.
    session->command("mainfrm", "IDC_FS_PINGSETTINGS");
    confirmCompletion(*session, session->untilIdle());
    EXPECT_EQ(userValue(perUser + "\\ping", "IP"), "ping.example.org");
    // The stepper value 5 comes back as minStepper on the next start.
    session->command("mainfrm", "ID_FS_MINSTEPPER", "5");
    session->untilIdle();
    EXPECT_EQ(userValue(perUser + "\\Ping", "val"), "5");

    // The wizard and its modes change nothing but show the completion box.
    session->command("mainfrm", "AUTOMATIC-C");
    // AUTOMATIC-C sets no completion title in these events; only the wizard mode opens the box.
    EXPECT_EQ(lastSet(session->untilIdle(), "msgboxWindow", "_root.title1"), std::nullopt);
    session->command("mainfrm", "IDC_FS_ISB_WIZARDMODE");
    confirmCompletion(*session, session->untilIdle());
    // Closing input ends the session, so the following start reads what was stored.
    session->closeInput();
    Events end;
    session->untilExit(end);
  }
  // The next start shows what was stored.
  Events started;
  auto session = startAndWait(&started);
  // The DSL figures plus the advanced values 8192, 1 and 0.
  expectFigures(started, {"1492", "1452", "8192", "1", "0"});
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.minStepper"), "5");
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.PingInput"), "ping.example.org");
}

TEST_F(ShellTest, ControlPanelCommandsAskTheShellToRunTheirPanel) {
  const std::string runner = "rundll32.exe shell32.dll,Control_RunDLL ";
  struct Case {
    const char* command;
    std::string line;
  };
  const Case cases[] = {
      {"IDC_FS_INTERNET SETTINGS", runner + "inetcpl.cpl,,0"},
      {"IDC_FS_SYSTEM PROPERTIES", runner + "sysdm.cpl,,0"},
      {"IDC_FS_MODEM SETTINGS", runner + "modem.cpl"},
      {"IDC_FS_NETWORK SETTINGS", runner + "ncpa.cpl"},  // Windows XP
  };
  auto session = startAndWait();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    session->command("mainfrm", c.command);
    // Each command sends exactly one shell event: a run of the rundll32 line with show set to 1.
    const Events runs = eventsOf(session->untilIdle(), "shell");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["verb"], "run");
    EXPECT_EQ(runs[0]["target"], c.line);
    EXPECT_EQ(runs[0]["show"], 1);
  }
}

TEST(ControlPanels, WindowsNinetyEightAndMeHaveTheirOwnNetworkPanel) {
  // With the second argument true, the network panel becomes netcpl.cpl while the modem line stays
  // unchanged.
  EXPECT_EQ(shell::controlPanelCommandLine("IDC_FS_NETWORK SETTINGS", true),
            "rundll32.exe shell32.dll,Control_RunDLL netcpl.cpl");
  EXPECT_EQ(shell::controlPanelCommandLine("IDC_FS_MODEM SETTINGS", true),
            "rundll32.exe shell32.dll,Control_RunDLL modem.cpl");
}

}  // namespace
}  // namespace pgv::test
