// The program's entry around the main callback: the user folder is one copy's at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/Exec.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TWallClock.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TUserFolderLock.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;

int s_iMainRuns = 0;
bool s_bLockHeldDuringRun = false;
lw::IBackend* s_pRunBackend = nullptr;

void CountingMain(TPlatform* pPlatform, const char*) {
  ++s_iMainRuns;
  s_pRunBackend = pPlatform->GetBackend();
  // While the game runs, nobody else gets the folder.
  TUserFolderLock other;
  str error;
  s_bLockHeldDuringRun = other.Acquire(error) == TUserFolderLock::kInUse;
}

// The calendar the game's main reads.
std::time_t s_tClockDuringRun = 0;
void ClockReadingMain(TPlatform*, const char*) { s_tClockDuringRun = lw::WallClock(); }

class ExecTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_vOldData = lw::GetDataRoots();
    m_sOldUser = lw::GetUserRoot();
    std::string tmpl = (fs::temp_directory_path() / "bw-exec-XXXXXX").string();
    ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
    m_User = tmpl;
    s_iMainRuns = 0;
    s_bLockHeldDuringRun = false;
  }

  void TearDown() override {
    lw::SetDataRoots(m_vOldData);
    lw::SetUserRoot(m_sOldUser);
    std::error_code ec;
    fs::remove_all(m_User, ec);
  }

  int RunProgram(const std::string& data = BW_TEST_DATA_DIR) {
    const std::string user = m_User.string();
    const char* args[] = {"bramblewick", "--headless", "--frames", "1", "--data", data.c_str(),
                          "--user-dir", user.c_str()};
    return lw::Exec(8, const_cast<char**>(args), CountingMain, BW_TEST_DATA_DIR);
  }

  void Put(const std::string& rel, const std::string& text) const {
    fs::create_directories((m_User / rel).parent_path());
    std::ofstream(m_User / rel, std::ios::binary) << text;
  }

  std::string Slurp(const std::string& rel) const {
    std::ifstream in(m_User / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path m_User;

private:
  std::vector<str> m_vOldData;
  std::string m_sOldUser;
};

TEST_F(ExecTest, ASecondCopyOnTheSameUserFolderSaysSoAndStopsWithItsOwnStatus) {
  Put("MG_Errors.log", "the running copy's log\n");
  Put("prefs.xml.4242.1.bramblewick-tmp", "the running copy's save in progress");
  lw::SetUserRoot(m_User.string());
  TUserFolderLock running;
  str error;
  ASSERT_EQ(running.Acquire(error), TUserFolderLock::kLocked) << error;

  testing::internal::CaptureStderr();
  int status = RunProgram();
  std::string said = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 5);
  EXPECT_EQ(s_iMainRuns, 0) << "nothing of the game may start";
  EXPECT_NE(said.find("already running"), std::string::npos) << said;
  EXPECT_NE(said.find(m_User.string()), std::string::npos) << said;
  // The running copy's files are its own: its log gains a line and loses nothing, its write in progress stays.
  std::string log = Slurp("MG_Errors.log");
  EXPECT_EQ(log.rfind("the running copy's log\n", 0), 0u) << log;
  EXPECT_NE(log.find("already running"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(m_User / "prefs.xml.4242.1.bramblewick-tmp"));

  // Started from a desktop, the copy has no terminal: it says the same in a message box of its backend (headless,
  // the box is only recorded), and still does not start.
  lw::HeadlessBackend backend;
  TUserFolderLock second;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(lw::TakeUserFolder(second, backend, "bramblewick"));
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(backend.GetShownMessages().size(), 1u);
  const str& shown = backend.GetShownMessages().front();
  EXPECT_NE(shown.find("already running"), str::npos) << shown;
  EXPECT_NE(shown.find(m_User.string()), str::npos) << shown;
}

TEST_F(ExecTest, ACopyAloneHoldsTheFolderForTheRunAndClearsWhatAKilledRunLeft) {
  Put("prefs.xml.4242.1.bramblewick-tmp", "half a save of a killed run");
  Put("saves/tribe0000.mgsav.4242.2.bramblewick-tmp", "half a save of a killed run");
  Put("saves/tribe0000.mgsav", "the last good save");

  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(s_iMainRuns, 1);
  EXPECT_TRUE(s_bLockHeldDuringRun);
  EXPECT_FALSE(fs::exists(m_User / "prefs.xml.4242.1.bramblewick-tmp"));
  EXPECT_FALSE(fs::exists(m_User / "saves/tribe0000.mgsav.4242.2.bramblewick-tmp"));
  EXPECT_EQ(Slurp("saves/tribe0000.mgsav"), "the last good save");

  // The folder is free again once the run is over.
  TUserFolderLock next;
  str error;
  EXPECT_EQ(next.Acquire(error), TUserFolderLock::kLocked) << error;
}

// A caller may put a backend of its own in front of the one the command line chose (the scenario runner's clock over a
// real window): it gets the chosen one, and the run goes on the one it answers.
TEST_F(ExecTest, AWrapperGetsTheChosenBackendAndTheRunGoesOnItsOwn) {
  const std::string user = m_User.string();
  const char* args[] = {"bramblewick", "--headless", "--frames", "1", "--data", BW_TEST_DATA_DIR,
                        "--user-dir", user.c_str()};
  str sGiven;
  lw::IBackend* pOwn = nullptr;
  const int iExit = lw::Exec(8, const_cast<char**>(args), CountingMain, BW_TEST_DATA_DIR,
                             [&](std::unique_ptr<lw::IBackend> pChosen) -> std::unique_ptr<lw::IBackend> {
                               sGiven = pChosen->GetName();
                               auto pFront = std::make_unique<lw::HeadlessBackend>();
                               pOwn = pFront.get();
                               return pFront;
                             });
  EXPECT_EQ(iExit, 0);
  EXPECT_EQ(sGiven, "headless");
  EXPECT_EQ(s_iMainRuns, 1);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_EQ(s_pRunBackend, pOwn) << "the run goes on the backend the wrapper answered";
}

// What the program begins before its window comes between the folders and the backend's start, once, and is told
// whether a window is being made; a run that stops before the backend starts never begins it. The wait it answers
// comes once the backend has started or failed to, before the platform and the main callback. What SDL's start reads
// from the environment is set before it, while the process has no thread of the program's own.
std::vector<str> s_vSteps;
str s_sUserRootBeforeWindow;
str s_sComposeCacheBeforeWindow;
bool s_bBackendFails = false;

class StepBackend : public lw::HeadlessBackend {
 public:
  bool Init(const lw::BackendOptions& options, str& error) override {
    s_vSteps.push_back("backend starts");
    if (s_bBackendFails) {
      error = "no window today";
      return false;
    }
    return lw::HeadlessBackend::Init(options, error);
  }
};

void StepMain(TPlatform*, const char*) {
  s_vSteps.push_back(TPlatform::GetInstance() ? "main" : "main without a platform");
}

std::function<void()> BeforeWindow(bool bWindow) {
  s_vSteps.push_back(bWindow ? "before the window" : "before no window");
  s_sUserRootBeforeWindow = lw::GetUserRoot();
  const char* sComposeCache = std::getenv("XCOMPOSECACHE");
  s_sComposeCacheBeforeWindow = sComposeCache ? sComposeCache : "(none)";
  return [] { s_vSteps.push_back(TPlatform::GetInstance() ? "the wait, with a platform" : "the wait"); };
}

TEST_F(ExecTest, WhatComesBeforeTheWindowRunsOnceBetweenTheFoldersAndTheBackendsStart) {
  const std::string user = m_User.string();
  const std::string nowhere = (m_User / "nowhere").string();
  struct Case {
    const char* sWhat;
    std::vector<const char*> vArgs;
    bool bFolderTaken;
    bool bBackendFails;
    std::vector<str> vSteps;
    bool bComposeCache;  // libX11 is told of the user folder's cache before the window
  };
  const std::vector<str> kWindowRun = {"before the window", "backend starts", "the wait", "main"};
  const Case kCases[] = {
      {"a window", {"--frames", "1"}, false, false, kWindowRun, true},
      {"headless", {"--headless", "--frames", "1"}, false, false,
       {"before no window", "backend starts", "the wait", "main"}, false},
      {"no window could be made", {"--frames", "1"}, false, true, {"before the window", "backend starts", "the wait"},
       true},
      {"help", {"--help"}, false, false, {}, false},
      {"a wrong argument", {"--frames", "none"}, false, false, {}, false},
      {"no data", {"--headless", "--data", nowhere.c_str()}, false, false, {}, false},
      {"the folder taken", {"--headless", "--frames", "1"}, true, false, {}, false},
  };
  const str sComposeCache = (fs::absolute(user) / "cache" / "compose").string();
  for (const Case& c : kCases) {
    std::vector<const char*> vArgs = {"bramblewick", "--user-dir", user.c_str()};
    vArgs.insert(vArgs.end(), c.vArgs.begin(), c.vArgs.end());
    s_vSteps.clear();
    s_sUserRootBeforeWindow.clear();
    s_sComposeCacheBeforeWindow.clear();
    ScopedEnvironment noComposeCache("XCOMPOSECACHE", nullptr);
    s_bBackendFails = c.bBackendFails;
    TUserFolderLock running;
    if (c.bFolderTaken) {
      lw::SetUserRoot(user);
      str error;
      ASSERT_EQ(running.Acquire(error), TUserFolderLock::kLocked) << error;
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The backend the command line chose is put aside for one that tells when it starts (and opens no window).
    lw::Exec(static_cast<int>(vArgs.size()), const_cast<char**>(vArgs.data()), StepMain, BW_TEST_DATA_DIR,
             [](std::unique_ptr<lw::IBackend>) -> std::unique_ptr<lw::IBackend> {
               return std::make_unique<StepBackend>();
             },
             BeforeWindow);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    s_bBackendFails = false;
    EXPECT_EQ(s_vSteps, c.vSteps) << c.sWhat;
    if (!c.vSteps.empty()) {
      EXPECT_EQ(s_sUserRootBeforeWindow, fs::absolute(user).string()) << c.sWhat << ": the user folder is set";
      EXPECT_EQ(s_sComposeCacheBeforeWindow, c.bComposeCache ? sComposeCache : "(none)") << c.sWhat;
    }
  }
}

// --data takes folders laid one over the other; each must exist, or nothing starts.
TEST_F(ExecTest, ADataListGivesEveryFolderInItsOrder) {
  const fs::path top = m_User / "made";
  fs::create_directories(top);
  ASSERT_EQ(RunProgram(top.string() + ":" + BW_TEST_DATA_DIR), 0);
  EXPECT_EQ(lw::GetDataRoots(),
            (std::vector<str>{top.string(), fs::path(BW_TEST_DATA_DIR).lexically_normal().string()}));

  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(std::string(BW_TEST_DATA_DIR) + ":" + (m_User / "nowhere").string()), 1);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s_iMainRuns, 1) << "the second run may not start";
  EXPECT_NE(said.find("nowhere"), std::string::npos) << said;
}

} // namespace

// "--calendar-shift" moves the whole run's calendar by its seconds, from a fixed clock here so the shift shows whole;
// the next run without it has the calendar as it is.
TEST_F(ExecTest, TheCalendarShiftMovesTheRunsClock) {
  const std::time_t tFixed = 1797249600;  // 14 December 2026, noon UTC
  lw::SetWallClock(tFixed);
  const std::string user = m_User.string();
  struct Case {
    const char* sShift;
    long long iSeconds;
  };
  const Case kCases[] = {{"86400", 86400}, {"-3600", -3600}, {"3155760000", 3155760000LL}};
  for (const Case& c : kCases) {
    const char* args[] = {"bramblewick", "--headless", "--frames", "1", "--data", BW_TEST_DATA_DIR,
                          "--user-dir", user.c_str(), "--calendar-shift", c.sShift};
    s_tClockDuringRun = 0;
    EXPECT_EQ(lw::Exec(10, const_cast<char**>(args), ClockReadingMain, BW_TEST_DATA_DIR), 0) << c.sShift;
    EXPECT_EQ(s_tClockDuringRun, tFixed + static_cast<std::time_t>(c.iSeconds)) << c.sShift;
    TPlatform::SetConfig("calendar_shift", "");
  }
  EXPECT_EQ(lw::WallClock(), tFixed);
  lw::ResetWallClock();
}
