// The program from its main callback: start-up order, the first screen, the close request and the quit, a
// tampered data file, and the compile check of the game's scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/HX2DErrorCodeManager.h"
#include "engine/core/HX2DFileLogger.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/app/MGMain.h"
#include "game/core/MGDigest.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGMainMenu.h"
#include "sdk/backend/IBackend.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/gfx/TPictureLoader.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/game/app/FreshRunFixture.h"
#include "tests/game/app/SteadyBackend.h"

namespace {

// A whole run on the headless backend: the scenario's steps run at the frames they name.
class StartupTest : public FreshRunTest {
 protected:
  int Run(int maxFrames = 600) {
    auto backend = std::make_unique<lw::HeadlessBackend>();
    m_pBackend = backend.get();
    str error;
    EXPECT_TRUE(backend->Init(lw::BackendOptions(), error));
    TPlatform platform(std::move(backend), maxFrames);
    TWindowManager windowManager;
    platform.AddFrameCallback([&](uint32_t) {
      int frame = platform.GetFrameCount();
      auto it = m_mSteps.find(frame);
      if (it != m_mSteps.end()) it->second();
    });
    GameMain(&platform, "");
    m_iFramesRun = platform.GetFrameCount();
    m_sTitle = platform.GetWindowTitle();
    return platform.GetExitCode();
  }

  void At(int frame, std::function<void()> step) { m_mSteps[frame] = std::move(step); }

  static TWindow* Top() {
    TModalWindow* p = TWindowManager::GetInstance()->GetTopModalWindow();
    return p;
  }

  static bool TopHas(const str& name) { return Top() && Top()->GetChildWindow(name, -1) != nullptr; }

  void Click(TPoint p) {
    TEvent down(TEvent::kMouseDown);
    down.point = p;
    TEvent up(TEvent::kMouseUp);
    up.point = p;
    m_pBackend->InjectEvent(down);
    m_pBackend->InjectEvent(up);
  }


  lw::HeadlessBackend* m_pBackend = nullptr;
  std::map<int, std::function<void()>> m_mSteps;
  int m_iFramesRun = 0;
  str m_sTitle;
};

} // namespace

TEST_F(StartupTest, OpensTheMainMenuAsksBeforeQuittingAndExitsCleanly) {
  bool menuShown = false, askedOnClose = false, stillThereAfterNo = false;
  At(5, [&] {
    menuShown = TopHas("mainmenu") && MGMainMenu::GetInstance() != nullptr;
    m_pBackend->InjectEvent(TEvent(TEvent::kCloseRequest));
  });
  At(10, [&] {
    askedOnClose = TopHas("quitverify");
    Click(TPoint(532 + 90, 420 + 25));  // "no"
  });
  At(15, [&] {
    stillThereAfterNo = TopHas("mainmenu") && !TopHas("quitverify");
    m_pBackend->InjectEvent(TEvent(TEvent::kCloseRequest));
  });
  At(20, [&] { Click(TPoint(312 + 90, 420 + 25)); });  // "yes"

  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(askedOnClose);
  EXPECT_TRUE(stillThereAfterNo);
  EXPECT_LT(m_iFramesRun, 600) << "the quit did not end the loop";
  EXPECT_EQ(m_sTitle, "Bramblewick");
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  // Everything the run created is gone again.
  EXPECT_EQ(MGSettings::GetInstance(), nullptr);
  EXPECT_EQ(HX2DFileLogger::GetInstance(), nullptr);
  EXPECT_EQ(HX2DErrorCodeManager::GetInstance(), nullptr);
}

// The game screen's pictures are decoded while the player reads the menu, not while its first frame is being made:
// on a machine of few processors the decoding's threads held the menu back. A question opened over the menu at once
// does not hold the decoding back either.
TEST_F(StartupTest, TheGameScreensPicturesAreDecodedOnceTheMenusFirstFrameIsShown) {
  for (bool bQuestionOver : {false, true}) {
    SCOPED_TRACE(bQuestionOver ? "a question over the menu from the first frame" : "the menu alone");
    m_mSteps.clear();
    bool bMenuInFirstFrame = false, bDecodingBeforeItWasShown = true, bDecodingAfter = false, bAsked = !bQuestionOver;
    At(0, [&] {
      bMenuInFirstFrame = MGMainMenu::GetInstance() != nullptr;
      TPictureLoader::TakeFile("buttons/hud/fee_up.png", bDecodingBeforeItWasShown);
      if (bQuestionOver) m_pBackend->InjectEvent(TEvent(TEvent::kCloseRequest));
    });
    At(4, [&] {
      if (bQuestionOver) bAsked = TopHas("quitverify");
      TPictureLoader::TakeFile("buttons/hud/fee_up.png", bDecodingAfter);
      TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(bMenuInFirstFrame);
    EXPECT_TRUE(bAsked);
    EXPECT_FALSE(bDecodingBeforeItWasShown);
    EXPECT_TRUE(bDecodingAfter);
  }
}

TEST_F(StartupTest, TheChosenLanguageIsKeptForTheNextRun) {
  At(5, [&] {
    TWindowManager::GetInstance()->GetScript()->DoLuaString("SetLanguage('en') CreateNewTribe('Fernhollow')");
    TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);

  TPrefs::ResetForTests();  // a new run reads the preferences from disk
  m_mSteps.clear();
  str language, tribe;
  At(5, [&] {
    language = MGSettings::GetInstance()->GetLanguage();
    tribe = MGSettings::GetInstance()->GetCurrentTribeName();
    TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(language, "en");
  EXPECT_EQ(tribe, "Fernhollow");
}

TEST_F(StartupTest, ATamperedSettingsFileEndsTheRunWithAReason) {
  MGSetExpectedDigests("00000000000000000000000000000000", MGGetExpectedStringsDigest());
  int code = Run();
  EXPECT_NE(code, 0);
  EXPECT_EQ(m_iFramesRun, 0) << "no window may open";
  EXPECT_NE(ReadLog().find("settings.xml"), str::npos) << ReadLog();
}

TEST(ValidScriptFilesTest, EveryFaultyScriptIsLoggedAndTheScanGoesOn) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "bw-scripts-check";
  fs::remove_all(root);
  auto write = [&](const str& rel, const str& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  };
  write("scripts/a_good.lua", "x = 1");
  write("scripts/b_bad.lua", "x = = 1");
  write("scripts/notes.txt", "this is = = not lua");
  write("package/top_bad.lua", "not compiled here (");
  write("package/leveldesign/c_bad.lua", "function f(");
  write("package/quests/d_good.lua", "Quest = Quest");

  std::vector<str> savedData = lw::GetDataRoots();
  lw::SetDataRoot(root.string());
  TWindowManager windowManager;
  HX2DErrorCodeManager::CreateInstance();
  HX2DFileLogger::CreateInstance();
  TFile::DeleteFile("user:MG_Errors.log");

  EXPECT_EQ(ValidScriptFiles(), ERROR_SCRIPT);
  str log;
  TFile::ReadAll("user:MG_Errors.log", log);
  EXPECT_NE(log.find("b_bad.lua"), str::npos) << log;
  EXPECT_NE(log.find("c_bad.lua"), str::npos) << log;
  EXPECT_EQ(log.find("notes.txt"), str::npos);
  EXPECT_EQ(log.find("top_bad.lua"), str::npos);

  HX2DFileLogger::DestroyInstance();
  HX2DErrorCodeManager::DestroyInstance();
  lw::SetDataRoots(savedData);
  fs::remove_all(root);
}

TEST_F(StartupTest, NewGameLoadsTheLevelEscapeLeadsBackToTheMenuAndASecondGameStarts) {
  const TPoint kNewGame = NewGamePoint();
  bool loadingShown = false, playing = false, askedOnEscape = false, menuAgain = false, secondGame = false;
  bool gameGoneWithItsWindow = false;
  // Over a saved game the menu's "New game" starts over (the restart step runs).
  bool bSavedBeforeSecond = false;
  auto Escape = [&] {
    TEvent key(TEvent::kKeyDown);
    key.key = TEvent::kEscape;
    m_pBackend->InjectEvent(key);
  };
  // A checkout without the sample level gets an empty main script laid over its data, so that the level loads.
  namespace fs = std::filesystem;
  const std::vector<str> vData = lw::GetDataRoots();
  const fs::path overlay = fs::temp_directory_path() / lw::Format("bw-level-%d", static_cast<int>(getpid()));
  if (!TFile::Exists("package/main.lua")) {
    fs::create_directories(overlay / "package");
    std::ofstream(overlay / "package" / "main.lua") << "-- an empty level\n";
    std::vector<str> vRoots = {overlay.string()};
    vRoots.insert(vRoots.end(), vData.begin(), vData.end());
    lw::SetDataRoots(vRoots);
  }
  At(3, [&] { FoundTribe(); });
  At(5, [&] { Click(kNewGame); });
  At(7, [&] { loadingShown = TopHas("loading_bar") && MGGameWindow::GetInstance() != nullptr; });
  // The faery's welcome, answered once the game plays (the tribe wants no hints: "OK" skips the lessons); the game
  // is looked at once it has faded out.
  WelcomeAnswer welcome;
  for (int iFrame = 8; iFrame < 200; ++iFrame) {
    At(iFrame, [&] {
      MGGame* pGame = MGGame::GetInstance();
      if (!pGame || pGame->GetGameState() != GameState::PLAYING || MGGameWindow::GetInstance()->GetLoadingStep() != 0)
        return;
      welcome.Answered([this](TPoint p) { Click(p); }, *pGame);
    });
  }
  At(200, [&] {
    playing = MGGameWindow::GetInstance() && MGGameWindow::GetInstance()->GetLoadingStep() == 0 &&
              MGGame::GetInstance() && MGGame::GetInstance()->GetGameState() == GameState::PLAYING &&
              TopHas("gamewindow");
    Escape();
  });
  At(205, [&] {
    askedOnEscape = TopHas("quitgame");
    Click(TPoint(362 + 150, 336 + 25));  // "Back to the menu"
  });
  At(210, [&] {
    menuAgain = TopHas("mainmenu") && TWindowManager::GetInstance()->GetModalCount() == 2;
    gameGoneWithItsWindow = !MGGameWindow::GetInstance() && !MGGame::GetInstance();
    bSavedBeforeSecond = MGSettings::GetInstance()->IsCurrentSaveFileExist();
    Click(kNewGame);
  });
  At(320, [&] {
    secondGame = MGGameWindow::GetInstance() && MGGameWindow::GetInstance()->GetLoadingStep() == 0 &&
                 !MGGameWindow::GetInstance()->HasError();
    TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  lw::SetDataRoots(vData);
  fs::remove_all(overlay);
  EXPECT_TRUE(loadingShown);
  EXPECT_TRUE(playing);
  EXPECT_TRUE(askedOnEscape);
  EXPECT_TRUE(menuAgain);
  EXPECT_TRUE(gameGoneWithItsWindow);
  EXPECT_TRUE(secondGame);
  EXPECT_FALSE(g_bContinue);
  EXPECT_EQ(g_bRestart, bSavedBeforeSecond);
  // The quit came during the second game: the game went with its window, before the singletons.
  EXPECT_EQ(MGGame::GetInstance(), nullptr);
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
}

namespace {

namespace fs = std::filesystem;

// A copy of the game's data that a test may change; the real folders are put back afterwards.
class DataCopy {
 public:
  DataCopy() : m_vOldData(lw::GetDataRoots()) {
    m_Root = fs::temp_directory_path() / lw::Format("bw-data-copy-%d", static_cast<int>(getpid()));
    fs::remove_all(m_Root);
    // Every folder the game reads, the bottom one first, so that each name holds the file the game would find.
    for (auto it = m_vOldData.rbegin(); it != m_vOldData.rend(); ++it) {
      fs::copy(*it, m_Root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Copies keep their originals' modes: from a read-only checkout the test could not change them.
    fs::permissions(m_Root, fs::perms::owner_all, fs::perm_options::add);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_Root)) {
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::owner_all
                                                          : fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::add);
    }
    lw::SetDataRoot(m_Root.string());
  }
  ~DataCopy() {
    lw::SetDataRoots(m_vOldData);
    std::error_code ec;
    fs::remove_all(m_Root, ec);
  }
  void Write(const str& rel, const str& text) const { std::ofstream(m_Root / rel, std::ios::binary) << text; }
  void Remove(const str& rel) const { fs::remove(m_Root / rel); }
  str Read(const str& rel) const {
    std::ifstream in(m_Root / rel, std::ios::binary);
    return str(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::vector<str> m_vOldData;
  fs::path m_Root;
};

// Sets LANG for one test (the test program starts with no locale variables set).
class SystemLanguage {
 public:
  explicit SystemLanguage(const char* pLang) { setenv("LANG", pLang, 1); }
  ~SystemLanguage() { unsetenv("LANG"); }
};

// Notes, when it is deleted, whether the program's singletons still existed.
class SingletonWitness : public TWindow {
 public:
  explicit SingletonWitness(int* pSeen) : m_pSeen(pSeen) {}
  ~SingletonWitness() override {
    *m_pSeen = MGSettings::GetInstance() && HX2DFileLogger::GetInstance() && HX2DErrorCodeManager::GetInstance() &&
                       HX2DTimeManager::GetInstance()
                   ? 1
                   : 0;
  }

 private:
  int* m_pSeen;
};

} // namespace

TEST_F(StartupTest, AMainLoopThatOpensNoWindowEndsTheRunLikeABrokenScript) {
  struct Case {
    const char* name;
    std::function<void(const DataCopy&)> damage;
  };
  const Case cases[] = {
      {"empty main loop", [](const DataCopy& d) { d.Write("scripts/mainloop.lua", ""); }},
      {"main loop cut short",
       [](const DataCopy& d) {
         str text = d.Read("scripts/mainloop.lua");
         size_t cut = text.find("-- The first screen.");
         ASSERT_NE(cut, str::npos);
         d.Write("scripts/mainloop.lua", text.substr(0, cut));
       }},
      {"first screen missing", [](const DataCopy& d) { d.Remove("scripts/mainmenu.lua"); }},
      {"first screen empty", [](const DataCopy& d) { d.Write("scripts/mainmenu.lua", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataCopy data;
    c.damage(data);
    TFile::DeleteFile("user:MG_Errors.log");
    EXPECT_EQ(Run(), 3) << "the status of a script that does not compile";
    EXPECT_EQ(m_iFramesRun, 0) << "no blank window may stay open";
    str log = ReadLog();
    EXPECT_NE(log.find("ERROR"), str::npos) << log;
    EXPECT_NE(log.find("scripts/mainloop.lua"), str::npos) << log;
    EXPECT_EQ(MGSettings::GetInstance(), nullptr);
  }
}

TEST_F(StartupTest, WindowsAreGoneBeforeTheSingletonsTheirDestructorsUse) {
  int seen = -1;
  At(5, [&] {
    TWindowManager::GetInstance()->DoModalWindow(new SingletonWitness(&seen));
    TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen, 1) << (seen < 0 ? "the window was not deleted by the program's shutdown" : "singletons were gone");
}

TEST_F(StartupTest, ALanguageChangeClosesEveryDialogAboveTheBase) {
  int open = -1, left = -1;
  At(5, [&] {
    TWindowManager* pManager = TWindowManager::GetInstance();
    pManager->GetScript()->DoLuaString("DoModal('scripts/quitverify.lua') DoModal('scripts/errorbox.lua')");
    open = pManager->GetModalCount();
    pManager->GetScript()->DoLuaString("SetLanguage('en')");
    left = pManager->GetModalCount();
    pManager->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(open, 4);
  EXPECT_EQ(left, 1) << "only the base layer stays";
}

TEST_F(StartupTest, TheFirstStartSpeaksTheSystemsLanguageAndAChosenOneWins) {
  SystemLanguage english("en_GB.UTF-8");
  str language;
  At(5, [&] {
    language = MGSettings::GetInstance()->GetLanguage();
    TWindowManager::GetInstance()->GetScript()->DoLuaString("SetLanguage('fr') QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(language, "en");

  TPrefs::ResetForTests();  // the next run reads the preferences from disk
  At(5, [&] {
    language = MGSettings::GetInstance()->GetLanguage();
    TWindowManager::GetInstance()->GetScript()->DoLuaString("QuitGame()");
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(language, "fr") << "the player's choice in the menu";
}

namespace {

// A picture of the menu's folder that its first frame does not show: were the pictures begun before the window
// left behind, it would still wait to be taken.
const char* const kMenuPictureNotShown = "backgrounds/menu/menu_background.png";

// A living picture loader has the file and nobody took it yet (it is taken by the asking).
bool WaitsToBeTaken(const str& sFile) {
  bool bFound = false;
  TPictureLoader::TakeFile(sFile, bFound);
  return bFound;
}

// The program as its main() runs it (or, bBegunBeforeWindow false, lw::Exec with GameMain alone), with the command
// line's further arguments, on this test's data and user folders, which it leaves as they were.
int RunTheProgram(std::vector<str> vMore, bool bBegunBeforeWindow = true) {
  const std::vector<str> vData = lw::GetDataRoots();
  const str sUser = lw::GetUserRoot();
  str sDataList;
  for (const str& sRoot : vData) sDataList += (sDataList.empty() ? "" : ":") + sRoot;
  std::vector<str> vArgs = {"bramblewick", "--data", sDataList, "--user-dir", sUser};
  vArgs.insert(vArgs.end(), vMore.begin(), vMore.end());
  std::vector<char*> vArgv;
  for (str& sArg : vArgs) vArgv.push_back(&sArg[0]);
  const int iArgs = static_cast<int>(vArgv.size());
  int iExit = 0;
  if (bBegunBeforeWindow) {
    iExit = MGRunProgram(iArgs, vArgv.data(), "");
  } else {
    MGSetPlatformConfig();
    iExit = lw::Exec(iArgs, vArgv.data(), GameMain, "");
  }
  lw::SetDataRoots(vData);
  lw::SetUserRoot(sUser);
  return iExit;
}

// A saved frame, read back; false (with the reason) when it cannot be.
testing::AssertionResult ReadPicture(const str& sFile, lw::TImageData& image) {
  str sBytes, sError;
  if (!TFile::ReadAll(sFile, sBytes)) return testing::AssertionFailure() << sFile << " was not saved";
  if (!lw::TImageData::Decode(sBytes, image, &sError, true)) {
    return testing::AssertionFailure() << sFile << ": " << sError;
  }
  return testing::AssertionSuccess();
}

} // namespace

// The menu's large pictures begun while a window is made are the ones the menu takes; the start lets go of them with
// the menu open, and a start whose window could not be made lets go of them too: no thread is left decoding.
TEST_F(StartupTest, TheMenusPicturesBegunBeforeTheWindowServeTheMenuAndEndWithTheStart) {
  EXPECT_FALSE(MGStartBeforeWindow(false)) << "a run without a window has nothing begun to wait for";
  EXPECT_FALSE(WaitsToBeTaken(kMenuPictureNotShown)) << "a run without a window begins them with its menu";

  const std::function<void()> fnWait = MGStartBeforeWindow(true);
  ASSERT_TRUE(fnWait);
  // As the program's start does, before the platform starts.
  fnWait();
  EXPECT_TRUE(WaitsToBeTaken("backgrounds/menu/tribe_name_plaque.png"));
  EXPECT_TRUE(WaitsToBeTaken("buttons/menu/menu_button_uphover.png")) << "the menu's buttons are begun too";
  bool bMenu = false;
  At(2, [&] {
    MGMainMenu* pMenu = MGMainMenu::GetInstance();
    bMenu = pMenu && pMenu->GetSprite(MGMainMenu::kBackgroundLeft)->GetTexture() ==
                         TTexture::Get("backgrounds/menu/background_left");
  });
  EXPECT_EQ(Run(3), 0);
  EXPECT_TRUE(bMenu) << "the menu shows the picture begun before the window";
  EXPECT_FALSE(WaitsToBeTaken(kMenuPictureNotShown)) << "the start let go of what the menu did not want";

  const char* sOldDriver = std::getenv("SDL_VIDEODRIVER");
  const str sOld = sOldDriver ? sOldDriver : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  const int iExit = RunTheProgram({"--frames", "1"});
  testing::internal::GetCapturedStderr();
  if (sOldDriver) {
    setenv("SDL_VIDEODRIVER", sOld.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  EXPECT_EQ(iExit, 1) << "no window could be made";
  EXPECT_FALSE(WaitsToBeTaken(kMenuPictureNotShown)) << "a start that made no window let go of them";
}

// In a real window the first frame of the menu is the same, pixel for pixel, whether its pictures were begun before
// the window or by the menu's start.
TEST_F(StartupTest, TheMenusFirstFrameInAWindowIsTheSameWithItsPicturesBegunBeforeTheWindow) {
  const str sEarly = "menu_begun_before_the_window.png";
  const str sLate = "menu_begun_by_the_menu.png";
  ASSERT_EQ(RunTheProgram({"--frames", "1", "--screenshot", lw::GetUserRoot() + "/" + sEarly}), 0);
  ASSERT_EQ(RunTheProgram({"--frames", "1", "--screenshot", lw::GetUserRoot() + "/" + sLate}, false), 0);
  lw::TImageData early, late;
  ASSERT_TRUE(ReadPicture("user:" + sEarly, early));
  ASSERT_TRUE(ReadPicture("user:" + sLate, late));
  ASSERT_EQ(early.m_iWidth, late.m_iWidth);
  ASSERT_EQ(early.m_iHeight, late.m_iHeight);
  ASSERT_EQ(early.m_vPixels.size(), late.m_vPixels.size());
  EXPECT_EQ(std::memcmp(early.m_vPixels.data(), late.m_vPixels.data(), early.m_vPixels.size()), 0);
  EXPECT_GT(early.m_iWidth, 0);
}

// The compile check of the scripts, begun while the window is made, reports what it finds as the check made in its
// place does: the same lines in the error log, in the same order, and the same exit status; the log's run, begun
// then too, is the one run the log holds.
TEST_F(StartupTest, TheScriptsCheckBegunBeforeTheWindowReportsAsTheCheckInPlace) {
  struct Case {
    const char* sWhat;
    std::vector<std::pair<const char*, const char*>> vScripts;
    int iExit;
    std::vector<const char*> vNamed;  // the faulty files the log names, in their order
  };
  const Case kCases[] = {
      {"every script compiles", {}, 0, {}},
      {"one script does not compile", {{"scripts/zz_broken.lua", "x = = 1"}}, 3, {"zz_broken.lua"}},
      {"faults in two folders, the scan goes on",
       {{"scripts/aa_first.lua", "function f("}, {"package/quests/zz_last.lua", "until"}},
       3,
       {"aa_first.lua", "zz_last.lua"}},
  };
  // The lines of the log that name a script, in their order.
  auto scriptLines = [](const str& sLog) {
    std::vector<str> vLines;
    for (size_t i = 0; i < sLog.size();) {
      size_t end = sLog.find('\n', i);
      if (end == str::npos) end = sLog.size();
      const str sLine = sLog.substr(i, end - i);
      if (sLine.find(".lua") != str::npos) vLines.push_back(sLine);
      i = end + 1;
    }
    return vLines;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sWhat);
    DataCopy data;
    for (const auto& [sFile, sText] : c.vScripts) data.Write(sFile, sText);
    std::vector<str> vLogs;
    for (bool bBegunBeforeWindow : {true, false}) {
      TFile::DeleteFile("user:MG_Errors.log");
      EXPECT_EQ(RunTheProgram({"--frames", "1"}, bBegunBeforeWindow), c.iExit) << bBegunBeforeWindow;
      vLogs.push_back(ReadLog());
      // The log's run begun before the window is the one the lines went to.
      const size_t uBanner = vLogs.back().find("Generated on");
      EXPECT_NE(uBanner, str::npos) << vLogs.back();
      EXPECT_EQ(vLogs.back().find("Generated on", uBanner + 1), str::npos) << vLogs.back();
    }
    EXPECT_EQ(scriptLines(vLogs[0]), scriptLines(vLogs[1])) << vLogs[0] << "\n----\n" << vLogs[1];
    size_t iAt = 0;
    for (const char* sNamed : c.vNamed) {
      iAt = vLogs[0].find(sNamed, iAt);
      EXPECT_NE(iAt, str::npos) << sNamed << " in its place in\n" << vLogs[0];
    }
    if (c.vNamed.empty()) {
      EXPECT_EQ(vLogs[0].find("ERROR"), str::npos) << vLogs[0];
    }
  }
}

namespace {

// A window whose clock stands still: nothing moves from one frame to the next (the fireflies, the drifting clouds),
// so that a frame differs from a later one only by what was not drawn yet. Saves the first frame presented that
// shows the whole menu (by the program's own word, MGMainMenu::ShowsWholeMenu), and the one it is asked to.
class StillWindow : public SteadyBackend {
 public:
  StillWindow(std::unique_ptr<lw::IBackend> pInner, str sShownPath)
      : SteadyBackend(std::move(pInner)), m_sShownPath(std::move(sShownPath)) {}
  void WaitUntil(uint32_t) override {}
  void EndFrame() override {
    if (m_iShownFrame < 0 && MGMainMenu::ShowsWholeMenu()) {
      m_iShownFrame = TPlatform::GetInstance()->GetFrameCount();
      CaptureThisFrame(m_sShownPath);
    }
    SteadyBackend::EndFrame();
  }
  int GetShownFrame() const { return m_iShownFrame; }

 private:
  str m_sShownPath;
  int m_iShownFrame = -1;
};

} // namespace

// The start-up ends with the first frame presented that shows the whole menu; the bench times the start to that
// frame's present. That frame must be the menu as it stands once everything has settled (not a blank or half-drawn
// one), and, the program presenting nothing before its menu, the first frame of the run. At the very first start
// and for a player with a tribe.
TEST_F(StartupTest, TheStartEndsWithTheFirstFramePresentedAndItShowsTheWholeMenu) {
  for (bool bTribe : {false, true}) {
    SCOPED_TRACE(bTribe ? "a player with a tribe" : "the very first start");
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    if (bTribe) {
      MGSettings::CreateInstance()->CreateNewTribe("Oakfolk");
      MGSettings::DestroyInstance();
    }
    str sShown, sSettled;
    ASSERT_TRUE(lw::ResolvePath("user:menu_shown.png", sShown));
    ASSERT_TRUE(lw::ResolvePath("user:menu_settled.png", sSettled));
    TFile::DeleteFile("user:menu_shown.png");
    TFile::DeleteFile("user:menu_settled.png");
    auto pBackend = std::make_unique<StillWindow>(lw::CreateSdlBackend(), sShown);
    StillWindow* pWindow = pBackend.get();
    str sError;
    if (!pBackend->Init(lw::BackendOptions(), sError)) GTEST_SKIP() << "no SDL video here: " << sError;
    TPlatform platform(std::move(pBackend), 100);
    TWindowManager windowManager;
    platform.AddFrameCallback([&](uint32_t) {
      const int iFrame = platform.GetFrameCount();
      // What the start leaves for later (the game screen's pictures) and any thread of its own have had their time.
      if (iFrame == 10) std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (iFrame == 12) pWindow->CaptureThisFrame(sSettled);
      if (iFrame == 13) windowManager.GetScript()->DoLuaString("QuitGame()");
    });
    GameMain(&platform, "");
    EXPECT_EQ(pWindow->GetShownFrame(), 0) << "the program presented a frame before its whole menu";
    lw::TImageData shown, settled;
    ASSERT_TRUE(ReadPicture("user:menu_shown.png", shown));
    ASSERT_TRUE(ReadPicture("user:menu_settled.png", settled));
    ASSERT_EQ(shown.m_iWidth, settled.m_iWidth);
    ASSERT_EQ(shown.m_iHeight, settled.m_iHeight);
    ASSERT_EQ(shown.m_vPixels.size(), settled.m_vPixels.size());
    EXPECT_EQ(std::memcmp(shown.m_vPixels.data(), settled.m_vPixels.data(), shown.m_vPixels.size()), 0)
        << "the frame the start ends with is not the settled menu";
    EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  }
}
