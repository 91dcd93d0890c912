/*
 * Checks the platform's event loop, its settings and the command line parser on a headless
 * backend, then the SDL backend on its own. In the loop tests the platform takes ownership of an
 * initialised backend, and each call to GetEvent hands out a waiting event or runs frames, with
 * their callbacks, until there is one to hand out. Tests that inject input therefore keep a raw
 * pointer to the backend, good only while the platform lives. Settings are static on TPlatform and
 * belong to no instance, so a value set in one test stays for the next until it is cleared.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/Exec.h"
#include "sdk/core/TPlatform.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// Init comes before the platform gets the backend, and the raw pointer is taken before the move,
// which leaves the local pointer empty. A maxFrames of 0 sets no frame limit.
std::unique_ptr<TPlatform> MakeHeadless(int maxFrames, lw::HeadlessBackend** ppBackend = nullptr) {
  auto backend = std::make_unique<lw::HeadlessBackend>();
  str error;
  EXPECT_TRUE(backend->Init(lw::BackendOptions(), error));
  if (ppBackend) *ppBackend = backend.get();
  return std::make_unique<TPlatform>(std::move(backend), maxFrames);
}

} // namespace

// A single GetEvent call runs all five frames: no input is waiting, so it returns only when the
// limit posts the quit.
TEST(PlatformTest, FramesRunUntilTheFrameLimitThenQuit) {
  auto platform = MakeHeadless(5);
  std::vector<uint32_t> ticks;
  platform->AddFrameCallback([&](uint32_t now) { ticks.push_back(now); });
  TEvent ev;
  ASSERT_TRUE(platform->GetEvent(&ev));
  EXPECT_EQ(ev.type, TEvent::kQuit);
  EXPECT_EQ(platform->GetFrameCount(), 5);
  // The manual clock moves one frame period per frame.
  ASSERT_EQ(ticks.size(), 5u);
  // The first frame is at 0, not at 16: the five callbacks see 0, 16, 32, 48 and 64.
  for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 16u * i);
}

// The frame count still being 0 at the end of the first part shows that waiting input is handed
// out without running a frame. The plain 3 and 4 below pin the numeric values of the close request
// and the quit.
TEST(PlatformTest, InjectedEventsComeFirstAndInOrder) {
  lw::HeadlessBackend* backend = nullptr;
  auto platform = MakeHeadless(0, &backend);
  TEvent down(TEvent::kMouseDown);
  down.point = TPoint(10, 20);
  backend->InjectEvent(down);
  backend->InjectEvent(TEvent(TEvent::kCloseRequest));
  TEvent ev;
  platform->GetEvent(&ev);
  EXPECT_EQ(ev.type, TEvent::kMouseDown);
  EXPECT_EQ(ev.point, TPoint(10, 20));
  platform->GetEvent(&ev);
  EXPECT_EQ(ev.type, 3);
  EXPECT_EQ(platform->GetFrameCount(), 0);

  // Input that arrives after the quit is posted is never handed out.
  platform->PostQuit();
  backend->InjectEvent(TEvent(TEvent::kKeyDown));
  platform->GetEvent(&ev);
  EXPECT_EQ(ev.type, 4);
}

// With no frame limit, the quit can only be the injected one. It keeps its place in the queue
// behind the mouse move, and neither event costs a frame.
TEST(PlatformTest, AQuitFromTheBackendEndsTheRunAfterWhatCameBefore) {
  lw::HeadlessBackend* backend = nullptr;
  auto platform = MakeHeadless(0, &backend);
  backend->InjectEvent(TEvent(TEvent::kMouseMove));
  backend->InjectEvent(TEvent(TEvent::kQuit));
  TEvent ev;
  platform->GetEvent(&ev);
  EXPECT_EQ(ev.type, TEvent::kMouseMove);
  platform->GetEvent(&ev);
  EXPECT_EQ(ev.type, TEvent::kQuit);
  EXPECT_EQ(platform->GetFrameCount(), 0);
}

// The id is known only once AddFrameCallback has returned, so the callback captures the variable
// by reference and reads it when a frame runs. The second count must be 3: were the next callback
// skipped when the first takes itself out, it would be 2.
TEST(PlatformTest, CallbacksMayRemoveThemselvesDuringTheFrame) {
  auto platform = MakeHeadless(3);
  int a = 0, b = 0;
  int idA = 0;
  idA = platform->AddFrameCallback([&](uint32_t) {
    ++a;
    platform->RemoveFrameCallback(idA);
  });
  platform->AddFrameCallback([&](uint32_t) { ++b; });
  TEvent ev;
  platform->GetEvent(&ev);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
}

// While the callbacks run, one may take out another or add one: the one taken out runs no more (even later in the
// same frame), the one added runs from the next frame on, and the one running still has its own captures after it
// has taken itself out.
TEST(PlatformTest, CallbacksAddedOrRemovedDuringTheFrameTakeEffectAsTheyShould) {
  // Frame one runs only the first callback, which gives "ssss"; frames two and three each run the
  // one it added, which gives "added" twice.
  auto platform = MakeHeadless(3);
  std::vector<str> vRan;
  int idLater = 0, idSelf = 0;
  const str sSelf(64, 's');  // long enough to live on the heap: a callback destroyed while it runs would lose it
  idSelf = platform->AddFrameCallback([&, sSelf](uint32_t) {
    platform->RemoveFrameCallback(idSelf);
    platform->RemoveFrameCallback(idLater);
    // This inner callback outlives the one that adds it. It uses only vRan, which lives in the
    // test itself, so it loses nothing when the outer closure goes.
    platform->AddFrameCallback([&](uint32_t) { vRan.push_back("added"); });
    // Read after the removal on purpose, since only then would a closure destroyed too early show.
    vRan.push_back(sSelf.substr(0, 4));
  });
  idLater = platform->AddFrameCallback([&](uint32_t) { vRan.push_back("later"); });
  TEvent ev;
  platform->GetEvent(&ev);
  EXPECT_EQ(vRan, (std::vector<str>{"ssss", "added", "added"}));
}

// The settings are written and read before any platform exists; GetInstance then answers the one
// just made.
TEST(PlatformTest, ConfigStoreAndTitle) {
  TPlatform::SetConfig("kGameName", "Bramblewick");
  EXPECT_EQ(TPlatform::GetConfig("kGameName"), "Bramblewick");
  EXPECT_EQ(TPlatform::GetConfig("absent", "fr"), "fr");
  auto platform = MakeHeadless(1);
  platform->SetWindowTitle("Bramblewick - test");
  EXPECT_EQ(platform->GetWindowTitle(), "Bramblewick - test");
  EXPECT_EQ(TPlatform::GetInstance(), platform.get());
}

// Sets the locale variables for one case and puts the test's own back afterwards.
class LocaleEnv {
 public:
  // A null argument unsets its variable while "" sets it to an empty value, two states the cases
  // tell apart. All three old values are saved before the first is changed.
  LocaleEnv(const char* pAll, const char* pMessages, const char* pLang) {
    for (int i = 0; i < 3; ++i) {
      const char* old = std::getenv(kNames[i]);
      m_bHad[i] = old != nullptr;
      // Copied, because the pointer getenv returns may not outlast a later setenv of the same
      // name.
      if (old) m_sOld[i] = old;
    }
    Set(0, pAll);
    Set(1, pMessages);
    Set(2, pLang);
  }
  ~LocaleEnv() {
    // The flag is needed beside the text: a variable that was set but empty must come back empty,
    // not unset.
    for (int i = 0; i < 3; ++i) Set(i, m_bHad[i] ? m_sOld[i].c_str() : nullptr);
  }

 private:
  static void Set(int i, const char* value) {
    if (value) setenv(kNames[i], value, 1);
    else unsetenv(kNames[i]);
  }
  // The order matches the constructor's arguments and the precedence the cases expect, LC_ALL
  // first and LANG last.
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  bool m_bHad[3] = {};
  str m_sOld[3];
};

TEST(PlatformTest, TheLocaleValueFollowsThePlayersSystemUnlessConfigured) {
  struct Case {
    const char* pAll;
    const char* pMessages;
    const char* pLang;
    const char* expected;  // GetConfig("locale", "fr")
  };
  // An empty variable is passed over, so {"", "", "en_IE.UTF-8"} gives "en", but "C" in LC_ALL
  // settles the matter and the English LANG behind it is not asked. The word "english" shows that
  // the language is not just the first two letters of the value.
  const Case cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, "en_GB", "en"},
      {nullptr, nullptr, "fr_CA.UTF-8@euro", "fr"},
      {nullptr, nullptr, "EN", "en"},
      {nullptr, "en_AU.UTF-8", "fr_FR.UTF-8", "en"},
      {"fr_BE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "fr"},
      {"", "", "en_IE.UTF-8", "en"},
      // Neither English nor French, or no language at all: the game's own default.
      {nullptr, nullptr, "de_DE.UTF-8", "fr"},
      {"C", nullptr, "en_US.UTF-8", "fr"},
      {nullptr, nullptr, "POSIX", "fr"},
      {nullptr, nullptr, "english", "fr"},
      {nullptr, nullptr, nullptr, "fr"},
  };
  for (const Case& c : cases) {
    // A null pointer cannot be made into a string, so an unset variable shows as "-" and an empty
    // one as nothing.
    SCOPED_TRACE(str(c.pAll ? c.pAll : "-") + " / " + (c.pMessages ? c.pMessages : "-") + " / " +
                 (c.pLang ? c.pLang : "-"));
    // Lives for one turn of the loop, so each case starts from the test's own environment.
    LocaleEnv env(c.pAll, c.pMessages, c.pLang);
    EXPECT_EQ(TPlatform::GetConfig("locale", "fr"), c.expected);
  }
  LocaleEnv english(nullptr, nullptr, "en_US.UTF-8");
  TPlatform::SetConfig("locale", "fr");
  EXPECT_EQ(TPlatform::GetConfig("locale", "en"), "fr") << "a value the program set wins over the system";
  // Takes the "locale" set above out of the shared store, so that later tests do not find it. The
  // English environment is still in place for the next check.
  TPlatform::ClearConfig();
  EXPECT_EQ(TPlatform::GetConfig("other", "x"), "x") << "only the locale is answered from the system";
}

// The window manager is never handed the platform or a size, yet its screen follows each
// SetDisplay. The second call shows that the size is not just read once.
TEST(PlatformTest, ADisplayModeSizesTheWindowsScreen) {
  lw::HeadlessBackend* backend = nullptr;
  auto platform = MakeHeadless(1, &backend);
  TWindowManager manager;
  ASSERT_TRUE(platform->SetDisplay(1360, 768, false));
  EXPECT_EQ(backend->GetWidth(), 1360);
  EXPECT_EQ(manager.GetScreenWidth(), 1360);
  EXPECT_EQ(manager.GetScreenHeight(), 768);
  ASSERT_TRUE(platform->SetDisplay(1024, 768, true));
  EXPECT_EQ(manager.GetScreenWidth(), 1024);
  EXPECT_TRUE(platform->IsFullscreen());
}

// The shifts fail in two ways: 9223372036854775807 fits 64 bits but lies outside the range, while
// the longer numbers do not fit at all. The limit is 100 years of 365.25 days of 86400 seconds,
// 3155760000, and is itself accepted.
TEST(CommandLineTest, OptionsAndErrors) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    bool headless;
    int frames;
  } cases[] = {
      {{"bw"}, true, false, 0},
      {{"bw", "--headless", "--frames", "12"}, true, true, 12},
      {{"bw", "--frames"}, false, false, 0},
      {{"bw", "--frames", "-3"}, false, false, 0},
      {{"bw", "--frames", "7x"}, false, false, 0},
      {{"bw", "--frames", "100000000"}, true, false, 100000000},
      {{"bw", "--frames", "100000001"}, false, false, 0},
      {{"bw", "--bogus"}, false, false, 0},
      {{"bw", "--calendar-shift", "86400"}, true, false, 0},
      {{"bw", "--calendar-shift", "-3600"}, true, false, 0},
      {{"bw", "--calendar-shift", "1day"}, false, false, 0},
      {{"bw", "--calendar-shift"}, false, false, 0},
      // A hundred years either way and no more: beyond, the clock's sums would overflow.
      {{"bw", "--calendar-shift", "3155760000"}, true, false, 0},
      {{"bw", "--calendar-shift", "-3155760000"}, true, false, 0},
      {{"bw", "--calendar-shift", "3155760001"}, false, false, 0},
      {{"bw", "--calendar-shift", "-3155760001"}, false, false, 0},
      {{"bw", "--calendar-shift", "9223372036854775807"}, false, false, 0},
      {{"bw", "--calendar-shift", "99999999999999999999999"}, false, false, 0},
      {{"bw", "--calendar-shift", "-99999999999999999999999"}, false, false, 0},
  };
  for (auto& c : cases) {
    lw::CommandLine cl = lw::ParseCommandLine(static_cast<int>(c.args.size()), const_cast<char**>(c.args.data()));
    EXPECT_EQ(cl.sError.empty(), c.ok) << c.args.size();
    // After a refusal only the error counts; the other fields are not compared.
    if (c.ok) {
      EXPECT_EQ(cl.bHeadless, c.headless);
      EXPECT_EQ(cl.iFrames, c.frames);
    }
  }
  // A refused count is told what the option takes, the limit included.
  const char* tooMany[] = {"bw", "--frames", "100000001"};
  // The message repeats the argument as it was typed, which matters most for the huge shift below,
  // a number that could not be printed back from an integer.
  EXPECT_EQ(lw::ParseCommandLine(3, const_cast<char**>(tooMany)).sError,
            "--frames needs a whole number from 1 to 100000000, not \"100000001\"");
  EXPECT_NE(lw::UsageText("bw").find("--frames N      quit cleanly after N frames (1 to 100000000)"), str::npos);
  // Asking for help does not stop the parsing: the folders given beside it are still filled in.
  const char* args[] = {"bw", "--data", "/d", "--user-dir", "/u", "--help"};
  lw::CommandLine cl = lw::ParseCommandLine(6, const_cast<char**>(args));
  EXPECT_EQ(cl.sDataDir, "/d");
  EXPECT_EQ(cl.sUserDir, "/u");
  EXPECT_TRUE(cl.bHelp);
  const char* hugeShift[] = {"bw", "--calendar-shift", "99999999999999999999999"};
  EXPECT_EQ(lw::ParseCommandLine(3, const_cast<char**>(hugeShift)).sError,
            "--calendar-shift needs a whole number of seconds from -3155760000 to 3155760000 (a hundred years), "
            "not \"99999999999999999999999\"");
  // A return a day later, without waiting a day.
  const char* shifted[] = {"bw", "--calendar-shift", "86400"};
  EXPECT_EQ(lw::ParseCommandLine(3, const_cast<char**>(shifted)).sCalendarShift, "86400");
}

// The real SDL backend, on SDL's offscreen video driver: a window opens, frames present, the window's close
// arrives as the game's close event, and the platform quits.
TEST(SdlBackendSmokeTest, OpensPumpsReportsCloseAndQuits) {
  auto backend = lw::CreateSdlBackend();
  str error;
  ASSERT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
  // Ownership moves into the platform on the way into the block, so this pointer is used only
  // inside it, while the platform is alive.
  lw::IBackend* raw = backend.get();
  {
    TPlatform platform(std::move(backend), 0);
    platform.SetWindowTitle("Bramblewick smoke");
    EXPECT_EQ(platform.GetWindowTitle(), "Bramblewick smoke");
    // What a text entry pastes comes from here.
    ASSERT_EQ(SDL_SetClipboardText("moss \xC3\xA9"), 0) << SDL_GetError();
    EXPECT_EQ(raw->GetClipboardText(), "moss \xC3\xA9");
    int frames = 0;
    platform.AddFrameCallback([&](uint32_t) {
      // Pushed from within the third frame, the close has to travel through SDL's own queue before
      // GetEvent can return it.
      if (++frames == 3) {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
      }
    });
    TEvent ev;
    // Other events the window brings are passed over until the close comes.
    do {
      platform.GetEvent(&ev);
    } while (ev.type != TEvent::kCloseRequest);
    EXPECT_GE(platform.GetFrameCount(), 3);
    // The close is only a request; it is PostQuit that ends the run.
    platform.PostQuit();
    platform.GetEvent(&ev);
    EXPECT_EQ(ev.type, TEvent::kQuit);
    raw->Shutdown();
  }
}

// Polls the backend directly, with no platform and no frames between.
TEST(SdlBackendSmokeTest, KeyEventsCarryLettersDigitsAndSpaceButNoPunctuation) {
  auto backend = lw::CreateSdlBackend();
  str error;
  ASSERT_TRUE(backend->Init(lw::BackendOptions(), error)) << error;
  // Punctuation shares its codes with the arrows and Delete ('%' is kLeft, '.' kDelete): it must not move anything.
  struct Case {
    SDL_Keycode sym;
    int key;  // 0: no key event
  };
  // SDL names letter keys by their small letters, so SDLK_a is 97 and must arrive as 'A', 65.
  const Case cases[] = {
      {SDLK_a, 'A'},         {SDLK_z, 'Z'},       {SDLK_1, '1'},         {SDLK_SPACE, ' '},
      {SDLK_LEFT, TEvent::kLeft}, {SDLK_DELETE, TEvent::kDelete},
      {SDLK_QUOTE, 0},       {SDLK_AMPERSAND, 0}, {SDLK_LEFTPAREN, 0},   {SDLK_PERCENT, 0},
      {SDLK_PERIOD, 0},      {SDLK_COMMA, 0},     {SDLK_SLASH, 0},
  };
  TEvent ev;
  // Empties the queue of what the start left, so that the first case sees only its own key.
  while (backend->PollEvent(ev)) {
  }
  for (const Case& c : cases) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = c.sym;
    // SDL answers 1 for an event queued, 0 for one filtered out and a negative number for an
    // error.
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    std::vector<int> keys;
    while (backend->PollEvent(ev))
      if (ev.type == TEvent::kKeyDown) keys.push_back(ev.key);
    // Comparing whole lists catches a key reported twice as well as one that should not have come.
    EXPECT_EQ(keys, c.key ? std::vector<int>{c.key} : std::vector<int>{}) << "SDL key " << c.sym;
  }
  backend->Shutdown();
}
