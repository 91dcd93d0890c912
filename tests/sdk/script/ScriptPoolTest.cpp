// Scripts sharing one Lua state: each has its own globals and its own memory cap, each call into it its own
// instruction budget, and nothing one does reaches another.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScriptPool.h"
#include "sdk/storage/Paths.h"
#include "tests/sdk/script/ScriptTestSupport.h"

namespace {

class ScriptPoolTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    m_pPool = TScriptPool::Create();
    m_pA = m_pPool->NewScript();
    m_pB = m_pPool->NewScript();
    ASSERT_NE(m_pA->GetState(), nullptr);
    ASSERT_NE(m_pB->GetState(), nullptr);
  }
  void TearDown() override {
    m_pA.reset();
    m_pB.reset();
    m_pPool.reset();
    ScriptTest::TearDown();
  }

  // What an expression gives in a script, as text ("nil" for nil, "error" when it raises).
  static str Eval(TScript& script, const str& expr) {
    if (!script.DoLuaString("local ok, v = pcall(function() return " + expr + " end) "
                            "gAnswer = ok and tostring(v) or 'error'")) {
      return "(did not run)";
    }
    return script.GetGlobalString("gAnswer", "(none)");
  }

  std::shared_ptr<TScriptPool> m_pPool;
  std::unique_ptr<TScript> m_pA;
  std::unique_ptr<TScript> m_pB;
};

} // namespace

// Whatever one script does to its globals and to the libraries it reads, the other still sees a state as fresh as
// its own would be.
TEST_F(ScriptPoolTest, ADeletedUnderscoreGIsTheScriptsOwnGlobalsAgainNeverTheStates) {
  // Through the state's own _G a script would reach the libraries every other script reads.
  ASSERT_TRUE(m_pA->DoLuaString("_G = nil; gSelf = rawequal(_G, getfenv(1));"
                                "gChanged = pcall(function() _G.string.len = function() return 42 end end)"))
      << LastError();
  EXPECT_EQ(Eval(*m_pA, "gSelf"), "true");
  EXPECT_EQ(Eval(*m_pA, "gChanged"), "false");
  EXPECT_EQ(Eval(*m_pB, "('abc'):len()"), "3");
  ASSERT_TRUE(m_pA->DoLuaString("_G = nil; setmetatable(_G, {}); pcall(function() _G.math.floor = nil end)"))
      << LastError();
  EXPECT_EQ(Eval(*m_pB, "math.floor(2.5)"), "2");
}

TEST_F(ScriptPoolTest, NothingAScriptDoesToItsGlobalsOrTheLibrariesReachesAnother) {
  struct Case {
    const char* name;
    const char* inA;       // run in A
    const char* expr;      // then evaluated in B
    const char* expected;  // what B sees
  };
  const Case cases[] = {
      {"a global", "gShared = 42", "gShared", "nil"},
      {"a global through _G", "_G.gViaG = 1", "gViaG", "nil"},
      {"a global through rawset", "rawset(_G, 'gRaw', 1)", "gRaw", "nil"},
      {"a global of a library function's environment", "getfenv(print).gFenv = 1", "gFenv", "nil"},
      {"a field added to a library", "pcall(function() math.answer = 42 end)", "math.answer", "nil"},
      {"a library function removed", "pcall(function() math.floor = nil end)", "math.floor(2.5)", "2"},
      {"a library function replaced raw", "pcall(rawset, string, 'upper', print)", "('ab'):upper()", "AB"},
      {"a library replaced", "string = { len = function() return -1 end }", "string.len('abc')", "3"},
      {"a base function replaced", "type = function() return 'hacked' end", "type(5)", "number"},
      {"the strings' methods", "pcall(function() getmetatable('').__index.upper = nil end)", "('ab'):upper()", "AB"},
      {"the same file run in both", "RunScript('user:pool_counter.lua') RunScript('user:pool_counter.lua')",
       "gCount", "1"},
      {"a metatable on its globals", "setmetatable(_G, { __index = function() return 'strict' end })",
       "gUndeclared", "nil"},
  };
  ASSERT_TRUE(WriteUserFile("user:pool_counter.lua", "gCount = (gCount or 0) + 1"));
  ASSERT_TRUE(m_pB->RunScript("user:pool_counter.lua"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_pA->DoLuaString(c.inA)) << LastError();
    EXPECT_EQ(Eval(*m_pB, c.expr), c.expected);
  }
  // A itself sees what it did, and its globals are a plain table as far as it can tell.
  EXPECT_EQ(Eval(*m_pA, "gShared"), "42");
  // Libraries are every script's: A's own writes to them failed too.
  EXPECT_EQ(Eval(*m_pA, "math.answer"), "nil");
  EXPECT_EQ(Eval(*m_pA, "math.floor(2.5)"), "2");
  EXPECT_EQ(Eval(*m_pA, "type(5)"), "hacked");
  EXPECT_EQ(Eval(*m_pA, "gUndeclared"), "strict");
  EXPECT_EQ(Eval(*m_pA, "gCount"), "2");
  EXPECT_EQ(Eval(*m_pB, "getmetatable(_G)"), "nil");
  EXPECT_EQ(Eval(*m_pB, "_G == getfenv(0) and _G == getfenv(print)"), "true");
  // A script given a metatable of its own on its globals keeps every library name.
  EXPECT_EQ(Eval(*m_pA, "rawget(_G, 'pairs') ~= nil and rawget(_G, 'coroutine') ~= nil"), "true");
}

// Each script has a memory cap of its own: one that goes past its cap fails alone, what it built is reclaimed,
// and the program's reading of a script's memory follows what it holds.
TEST_F(ScriptPoolTest, EachScriptHasItsOwnMemoryCap) {
  const size_t kCap = size_t(4) << 20;
  m_pA->SetMemoryMax(kCap);
  EXPECT_EQ(m_pA->GetMemoryMax(), kCap);
  EXPECT_GT(m_pB->GetMemoryMax(), kCap);

  EXPECT_FALSE(m_pA->DoLuaString("local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 100) .. i end"));
  EXPECT_TRUE(ErrorsMention("not enough memory")) << LastError();
  EXPECT_TRUE(ErrorsMention("(a script may hold 4 MB)")) << LastError();
  EXPECT_LE(m_pA->GetMemoryUsed(), kCap);

  // B holds three times A's cap; A still runs.
  const size_t uBefore = m_pB->GetMemoryUsed();
  ASSERT_TRUE(m_pB->DoLuaString("gBig = {} for i = 1, 12 do gBig[i] = string.rep('y', 1048576) .. i end")) << LastError();
  EXPECT_GE(m_pB->GetMemoryUsed(), uBefore + (size_t(12) << 20));
  EXPECT_TRUE(m_pA->DoLuaString("gSmall = string.rep('z', 1000)")) << LastError();
  ASSERT_TRUE(m_pB->DoLuaString("gBig = nil collectgarbage()"));
  EXPECT_LT(m_pB->GetMemoryUsed(), uBefore + (size_t(1) << 20));

  // A script's memory goes with it; the pool's total comes back down once the collector has been by.
  const size_t uWithA = m_pPool->GetMemoryUsed();
  m_pA.reset();
  ASSERT_TRUE(m_pB->DoLuaString("collectgarbage()"));
  EXPECT_LT(m_pPool->GetMemoryUsed(), uWithA);
  EXPECT_EQ(m_pPool->GetScriptCount(), 1);
}

// The instruction budget is per call into a script: one that loops without end is stopped, and the others (and
// itself, at its next call) run as before.
TEST_F(ScriptPoolTest, ARunawayScriptIsStoppedAndTheOthersGoOn) {
  lw::LuaLimits* pLimits = lw::LuaLimits::Of(m_pA->GetState());
  ASSERT_NE(pLimits, nullptr);
  pLimits->SetInstructionMax(2000000);
  ASSERT_TRUE(m_pB->DoLuaString("function Count() local n = 0 for i = 1, 100000 do n = n + 1 end return n end"));
  EXPECT_FALSE(m_pA->DoLuaString("gReached = false while true do pcall(function() while true do end end) end"));
  EXPECT_TRUE(ErrorsMention("script stopped")) << LastError();
  EXPECT_EQ(Eval(*m_pB, "Count()"), "100000");
  EXPECT_EQ(Eval(*m_pA, "1 + 1"), "2");
  EXPECT_FALSE(pLimits->IsBudgetSpent());
}

// A file run by many scripts is compiled once, and again when its text changes; each run defines its globals in
// the script that ran it.
TEST_F(ScriptPoolTest, AFileRunByManyScriptsDefinesItsGlobalsInEach) {
  // Looked at every run: the file changes below.
  m_pPool->SetFileCheckPeriod(0);
  ASSERT_TRUE(WriteUserFile("user:pool_anim.lua", "gDelay = 50 function DoAnim() return gDelay end"));
  std::vector<std::unique_ptr<TScript>> vScripts;
  for (int i = 0; i < 3; ++i) {
    vScripts.push_back(m_pPool->NewScript());
    ASSERT_TRUE(vScripts.back()->RunScript("user:pool_anim.lua")) << LastError();
    vScripts.back()->SetGlobalNumber("gDelay", 10 * (i + 1));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Eval(*vScripts[i], "DoAnim()"), std::to_string(10 * (i + 1)));

  ASSERT_TRUE(WriteUserFile("user:pool_anim.lua", "function DoAnim() return 'new' end"));
  ASSERT_TRUE(vScripts[0]->RunScript("user:pool_anim.lua"));
  EXPECT_EQ(Eval(*vScripts[0], "DoAnim()"), "new");
  EXPECT_EQ(Eval(*vScripts[1], "DoAnim()"), "20");

  // A file that does not compile or is missing fails in that script only, reported.
  ASSERT_TRUE(WriteUserFile("user:pool_broken.lua", "function ("));
  EXPECT_FALSE(vScripts[1]->RunScript("user:pool_broken.lua"));
  EXPECT_FALSE(vScripts[1]->RunScript("user:pool_missing.lua"));
  EXPECT_TRUE(ErrorsMention("cannot read script \"user:pool_missing.lua\"")) << LastError();
  EXPECT_EQ(Eval(*vScripts[1], "DoAnim()"), "20");
}

// A file's code is kept between runs, but a run always runs the file as it is now: rewritten in place at once with
// the same length (file times may not have ticked), deleted, or another file under the same name once the folders
// change.
TEST_F(ScriptPoolTest, ARunAlwaysRunsTheFileAsItIsNow) {
  // Looked at every run; the period is seen below.
  m_pPool->SetFileCheckPeriod(0);
  str native;
  ASSERT_TRUE(lw::ResolvePath("user:pool_now.lua", native));
  auto writeInPlace = [&native](const char* text) {
    std::ofstream out(native, std::ios::binary | std::ios::trunc);
    out << text;
    return out.good();
  };
  ASSERT_TRUE(writeInPlace("gWhich = 'one'"));
  ASSERT_TRUE(m_pA->RunScript("user:pool_now.lua")) << LastError();
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "one");
  ASSERT_TRUE(writeInPlace("gWhich = 'two'"));
  ASSERT_TRUE(m_pA->RunScript("user:pool_now.lua")) << LastError();
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "two");

  const str sUserRoot = lw::GetUserRoot();
  const str sOtherRoot = sUserRoot + "/pool_other_root";
  std::filesystem::create_directories(sOtherRoot);
  lw::SetUserRoot(sOtherRoot);
  const bool bWritten = WriteUserFile("user:pool_now.lua", "gWhich = 'other'");
  const bool bRan = bWritten && m_pA->RunScript("user:pool_now.lua");
  lw::SetUserRoot(sUserRoot);
  ASSERT_TRUE(bRan) << LastError();
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "other");

  ASSERT_TRUE(m_pA->RunScript("user:pool_now.lua")) << LastError();
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "two");
  ASSERT_TRUE(TFile::DeleteFile("user:pool_now.lua"));
  EXPECT_FALSE(m_pA->RunScript("user:pool_now.lua"));
  EXPECT_TRUE(ErrorsMention("cannot read script \"user:pool_now.lua\"")) << LastError();
}

// With every file counted as settled at once, a file's code is reused run after run without reading the file,
// and the file is read again as soon as a read would find anything else: new contents, a file of that name in a
// data folder above it, the folders changed, the file gone.
TEST_F(ScriptPoolTest, AnUnchangedFileIsNotReadAgainAndAnyChangeIsSeen) {
  namespace fs = std::filesystem;
  const std::vector<str> vDataRoots = lw::GetDataRoots();
  struct Restore {
    std::vector<str> vRoots;
    ~Restore() {
      lw::SetDataRoots(vRoots);
      TFile::SetAllSettledForTests(false);
    }
  } restore{vDataRoots};
  TFile::SetAllSettledForTests(true);
  m_pPool->SetFileCheckPeriod(0);

  const fs::path base = fs::path(lw::GetUserRoot()) / "pool_layers";
  const fs::path top = base / "top", below = base / "below";
  fs::create_directories(top);
  fs::create_directories(below);
  // Written beside and moved in place, as an editor saves.
  auto write = [](const fs::path& file, const char* text) {
    const fs::path temp = file.string() + ".new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << text;
    }
    fs::rename(temp, file);
  };
  lw::SetDataRoots({top.string(), below.string()});
  write(below / "pool_layer.lua", "gWhich = 'below'");

  auto run = [this]() {
    return m_pA->RunScript("pool_layer.lua") ? Eval(*m_pA, "gWhich") : str("(failed)");
  };
  EXPECT_EQ(run(), "below") << LastError();
  const uint64_t uReads = m_pPool->GetFileReadCount();
  EXPECT_EQ(run(), "below");
  EXPECT_EQ(m_pPool->GetFileReadCount(), uReads) << "an unchanged file is read again";

  write(below / "pool_layer.lua", "gWhich = 'below, saved again'");
  EXPECT_EQ(run(), "below, saved again");
  write(top / "pool_layer.lua", "gWhich = 'top'");
  EXPECT_EQ(run(), "top");
  fs::remove(top / "pool_layer.lua");
  EXPECT_EQ(run(), "below, saved again");

  const uint64_t uBefore = m_pPool->GetFileReadCount();
  lw::SetDataRoots({below.string()});
  EXPECT_EQ(run(), "below, saved again");
  EXPECT_EQ(m_pPool->GetFileReadCount(), uBefore + 1) << "new folders, the file is looked for again";

  fs::remove(below / "pool_layer.lua");
  EXPECT_EQ(run(), "(failed)");
  EXPECT_TRUE(ErrorsMention("cannot read script \"pool_layer.lua\"")) << LastError();
}

// Within the file check period a kept file runs without a look at the disk, however often it runs (an animation
// start costs no system call); a change is seen once the pool looks again: at once after RecheckFiles.
TEST_F(ScriptPoolTest, AKeptFileIsLookedAtOncePerPeriod) {
  struct Restore {
    ~Restore() { TFile::SetAllSettledForTests(false); }
  } restore;
  TFile::SetAllSettledForTests(true);
  ASSERT_TRUE(WriteUserFile("user:pool_period.lua", "gWhich = 'one'"));
  ASSERT_TRUE(m_pA->RunScript("user:pool_period.lua")) << LastError();
  const uint64_t uChecks = m_pPool->GetFileCheckCount(), uReads = m_pPool->GetFileReadCount();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(m_pB->RunScript("user:pool_period.lua"));
  EXPECT_EQ(m_pPool->GetFileCheckCount(), uChecks);
  EXPECT_EQ(m_pPool->GetFileReadCount(), uReads);

  ASSERT_TRUE(WriteUserFile("user:pool_period.lua", "gWhich = 'two'"));
  ASSERT_TRUE(m_pA->RunScript("user:pool_period.lua"));
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "one") << "looked at within the period";
  m_pPool->RecheckFiles();
  ASSERT_TRUE(m_pA->RunScript("user:pool_period.lua"));
  EXPECT_EQ(Eval(*m_pA, "gWhich"), "two");
  EXPECT_EQ(m_pPool->GetFileCheckCount(), uChecks + 1);
}

// A file whose code only gives globals constant values and functions (an animation's script, run again at every
// animation a sprite starts) makes nothing new when a script runs it again: its globals get their values back and
// its functions are the ones the first run made, still running in that script's globals.
TEST_F(ScriptPoolTest, AFileThatOnlySetsGlobalsRunAgainMakesNothingNew) {
  ASSERT_TRUE(WriteUserFile("user:pool_again.lua",
                            "gDelay = 67\n"
                            "local sName = 'walk'\n"
                            "gName = sName\n"
                            "gOn = true\n"
                            "gDelay = -8\n"
                            "function DoAnim() return gDelay end\n"
                            "function Other() return gName end\n"));
  ASSERT_TRUE(m_pA->RunScript("user:pool_again.lua")) << LastError();
  ASSERT_TRUE(m_pB->RunScript("user:pool_again.lua")) << LastError();
  ASSERT_TRUE(m_pA->DoLuaString("gFirst = DoAnim"));
  lua_State* pShared = m_pPool->GetState();
  const lw::LuaLimits* pLimits = lw::LuaLimits::Of(pShared);
  ASSERT_NE(pLimits, nullptr);
  auto again = [this](int i) {
    m_pA->SetGlobalNumber("gDelay", i);
    // Numbers: a string set here would make a block of its own.
    m_pA->SetGlobalNumber("gName", i);
    m_pA->SetGlobalNumber("gOn", 0);
    return m_pA->RunScript("user:pool_again.lua");
  };
  // The first time grows the script's stack for the calls that set its globals.
  ASSERT_TRUE(again(-1));
  lua_gc(pShared, LUA_GCCOLLECT, 0);
  const uint64_t uBlocks = pLimits->GetAllocationCount();
  const size_t uBytes = m_pA->GetMemoryUsed();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(again(i));
  lua_gc(pShared, LUA_GCCOLLECT, 0);
  EXPECT_EQ(pLimits->GetAllocationCount(), uBlocks);
  EXPECT_EQ(m_pA->GetMemoryUsed(), uBytes);
  EXPECT_EQ(Eval(*m_pA, "rawequal(gFirst, DoAnim)"), "true");
  EXPECT_EQ(Eval(*m_pA, "DoAnim() .. gName .. tostring(gOn) .. Other()"), "-8walktruewalk");
  m_pB->SetGlobalNumber("gDelay", 5);
  EXPECT_EQ(Eval(*m_pB, "DoAnim()"), "5");
  EXPECT_EQ(Eval(*m_pA, "DoAnim()"), "-8");
}

// Running such a file again gives exactly what running its code would, whatever the script did meanwhile, and a
// file that does anything else still runs its code each time.
TEST_F(ScriptPoolTest, RunningAFileAgainGivesWhatItsCodeWould) {
  struct Case {
    const char* name;
    const char* file;
    const char* between;  // run in the script between two runs of the file
    const char* expr;
    const char* expected;  // after the second run
  };
  const Case cases[] = {
      {"a global removed comes back", "gDelay = 67 function DoAnim() return gDelay end", "gDelay = nil",
       "DoAnim()", "67"},
      {"a function removed comes back", "gDelay = 67 function DoAnim() return gDelay end", "DoAnim = nil",
       "DoAnim()", "67"},
      {"a function moved to other globals runs in the script's again",
       "gDelay = 67 function DoAnim() return gDelay end", "setfenv(DoAnim, { gDelay = 1 })", "DoAnim()", "67"},
      {"globals that see assignments see them", "gDelay = 67 function DoAnim() return gDelay end",
       "gSeen = 0 setmetatable(_G, { __newindex = function(t, k, v) gSeen = gSeen + 1 rawset(t, k, v) end }) "
       "gDelay = nil DoAnim = nil",
       "gSeen", "2"},
      {"a file that reads a global", "gCount = (gCount or 0) + 1", "", "gCount", "2"},
      {"a function with an upvalue is made anew", "local n = 0 function Next() n = n + 1 return n end",
       "Next() Next()", "Next()", "1"},
      {"a file that calls", "gDelay = 67 gFrames = GetFrames and GetFrames() or 3", "function GetFrames() return 9 end",
       "gFrames", "9"},
      {"a file that makes a table", "gTable = { 1, 2 }", "gKept = gTable", "rawequal(gKept, gTable)", "false"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TScript> pScript = m_pPool->NewScript();
    ASSERT_TRUE(WriteUserFile("user:pool_case.lua", c.file)) << c.name;
    m_pPool->RecheckFiles();
    ASSERT_TRUE(pScript->RunScript("user:pool_case.lua")) << c.name << ": " << LastError();
    ASSERT_TRUE(pScript->DoLuaString(c.between)) << c.name << ": " << LastError();
    ASSERT_TRUE(pScript->RunScript("user:pool_case.lua")) << c.name << ": " << LastError();
    EXPECT_EQ(Eval(*pScript, c.expr), c.expected) << c.name;
  }
}

// A hook on the globals' assignment may store a function of its own for the file's name and take itself away: the
// next run of the file must give the file's function, not the hook's.
TEST_F(ScriptPoolTest, AFunctionAHookStoredIsNotTakenForTheFilesOwn) {
  std::unique_ptr<TScript> pScript = m_pPool->NewScript();
  ASSERT_TRUE(WriteUserFile("user:pool_hooked.lua", "function DoAnim() return 1 end"));
  m_pPool->RecheckFiles();
  ASSERT_TRUE(pScript->RunScript("user:pool_hooked.lua")) << LastError();
  ASSERT_TRUE(pScript->DoLuaString(
      "DoAnim = nil setmetatable(_G, { __newindex = function(t, k, v) setmetatable(t, nil) "
      "rawset(t, k, function() return 'other' end) end })"))
      << LastError();
  ASSERT_TRUE(pScript->RunScript("user:pool_hooked.lua")) << LastError();
  EXPECT_EQ(Eval(*pScript, "DoAnim()"), "other");
  ASSERT_TRUE(pScript->RunScript("user:pool_hooked.lua")) << LastError();
  EXPECT_EQ(Eval(*pScript, "DoAnim()"), "1");
}

// The pool tells, from a file's compiled code, whether all the file does is call one global function with tables
// of constants (a particle script's Emitter{...} calls): only then may the program do what a run would without
// running it. Anything else the code does, however small, answers no.
TEST_F(ScriptPoolTest, CodeThatOnlyCallsOneFunctionWithConstantsIsToldApart) {
  enum EAnswer { kNo, kCallsEmitter, kCallsNothing };
  struct Case {
    const char* name;
    const char* file;
    EAnswer eAnswer;
  };
  const Case cases[] = {
      {"one call", "Emitter{ texture = 'a.png', rate = 5 }", kCallsEmitter},
      {"nested lists, signs, booleans, strings",
       "Emitter{ life = { 1, 2 }, offset = { 0, -50 }, fade = false, list = { true, 'x', { 1, { 2 } } } }",
       kCallsEmitter},
      {"calls one after another", "Emitter{ burst = 1 }\nEmitter{ burst = 2 }\n-- a comment\nEmitter{}",
       kCallsEmitter},
      {"a file with nothing in it", "-- nothing but a comment", kCallsNothing},
      {"a value read from a global", "Emitter{ rate = gRate }", kNo},
      {"a computed value", "local x = 4 Emitter{ rate = 2 * x }", kNo},
      {"a local holding a constant", "local r = 5 Emitter{ rate = r }", kCallsEmitter},
      {"a local function", "local function Make(r) Emitter{ rate = r } end Make(5)", kNo},
      {"a concatenation", "Emitter{ texture = 'a' .. '.png' }", kNo},
      {"a global set", "gActive = false Emitter{ rate = 5 }", kNo},
      {"a function defined", "Emitter{ rate = 5 } function OnStart() end", kNo},
      {"a function as a value", "Emitter{ rate = function() end }", kNo},
      {"another function called", "Emitter{ rate = 5 } Other{ rate = 5 }", kNo},
      {"an argument that is not a table", "Emitter('a.png')", kNo},
      {"two arguments", "Emitter({}, {})", kNo},
      {"the result kept", "local e = Emitter{}", kNo},
      {"the result returned", "return Emitter{}", kNo},
      {"a method called on the result", "Emitter{}:Go()", kNo},
      {"a nil in a list", "Emitter{ nil, 1 }", kNo},
      {"a field set to nil", "Emitter{ rate = nil }", kNo},
      {"the chunk's arguments", "Emitter{ ... }", kNo},
      {"a loop", "for i = 1, 2 do Emitter{ rate = 5 } end", kNo},
  };
  ASSERT_TRUE(m_pA->DoLuaString("function Emitter() return { Go = function() end } end function Other() end"))
      << LastError();
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const Case& c = cases[i];
    const str path = "user:pool_calls_" + std::to_string(i) + ".lua";
    ASSERT_TRUE(WriteUserFile(path, c.file)) << c.name;
    EXPECT_FALSE(m_pPool->FindConstantCalls(path, "Emitter", nullptr)) << c.name << ": never run";
    EXPECT_TRUE(m_pA->RunScript(path)) << c.name << ": " << LastError();
    TScriptPool::ConstantCalls calls;
    EXPECT_EQ(m_pPool->FindConstantCalls(path, "Emitter", &calls), c.eAnswer != kNo) << c.name;
    EXPECT_EQ(m_pPool->FindConstantCalls(path, "Other", nullptr), c.eAnswer == kCallsNothing) << c.name;
    if (c.eAnswer == kNo) continue;
    EXPECT_EQ(calls.m_uSerial, m_pPool->GetLastRunSerial()) << c.name;
    EXPECT_GT(calls.m_iInstructions, 0) << c.name;
  }
}

// What the pool answers about a file is about its code as it stands: a changed file answers no until a run has
// read it, and its new code is told apart from the old.
TEST_F(ScriptPoolTest, WhatTheCodeDoesIsToldForTheFileAsItIsNow) {
  struct Restore {
    ~Restore() { TFile::SetAllSettledForTests(false); }
  } restore;
  TFile::SetAllSettledForTests(true);
  m_pPool->SetFileCheckPeriod(0);
  ASSERT_TRUE(m_pA->DoLuaString("function Emitter() end")) << LastError();
  const str path = "user:pool_calls_changing.lua";
  ASSERT_TRUE(WriteUserFile(path, "Emitter{ rate = 1 }"));
  ASSERT_TRUE(m_pA->RunScript(path)) << LastError();
  TScriptPool::ConstantCalls first, second;
  ASSERT_TRUE(m_pPool->FindConstantCalls(path, "Emitter", &first));
  const uint64_t uReads = m_pPool->GetFileReadCount();

  ASSERT_TRUE(WriteUserFile(path, "Emitter{ rate = 2, burst = 3 }"));
  EXPECT_FALSE(m_pPool->FindConstantCalls(path, "Emitter", nullptr)) << "the old code answered for the new file";
  EXPECT_EQ(m_pPool->GetFileReadCount(), uReads) << "only a run reads the file";
  ASSERT_TRUE(m_pA->RunScript(path)) << LastError();
  EXPECT_EQ(m_pPool->GetFileReadCount(), uReads + 1);
  ASSERT_TRUE(m_pPool->FindConstantCalls(path, "Emitter", &second));
  EXPECT_NE(second.m_uSerial, first.m_uSerial);
  EXPECT_EQ(second.m_uSerial, m_pPool->GetLastRunSerial());

  ASSERT_TRUE(WriteUserFile(path, "gRate = 2 Emitter{ rate = gRate }"));
  ASSERT_TRUE(m_pA->RunScript(path)) << LastError();
  EXPECT_FALSE(m_pPool->FindConstantCalls(path, "Emitter", nullptr));
  ASSERT_TRUE(TFile::DeleteFile(path));
  EXPECT_FALSE(m_pA->RunScript(path));
  EXPECT_EQ(m_pPool->GetLastRunSerial(), 0u);
  EXPECT_FALSE(m_pPool->FindConstantCalls(path, "Emitter", nullptr));
}
