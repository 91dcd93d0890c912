#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/tools/HX2DTimer.h"
#include "tests/engine/core/RegistryFixture.h"

class TimerTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    // The callbacks count their calls; "cb_result" is what the end callback returns.
    Script()->DoLuaString("gCalls = 0; function cb_true() gCalls = gCalls + 1; return true end "
                          "function cb_false() gCalls = gCalls + 1; return false end "
                          "function cb_nil() gCalls = gCalls + 1 end "
                          "function cb_raise() gCalls = gCalls + 1; error('boom') end");
  }

  HX2DTimerDesc Load(const str& sTable) {
    HX2DTimerDesc desc;
    auto pTable = Table(sTable);
    EXPECT_EQ(HX2DObject::LoadFromLua(pTable.get(), &desc, "Timer_0", 0), 0);
    EXPECT_EQ(HX2DTimer::LoadFromLua(pTable.get(), &desc), 0);
    return desc;
  }

  void Make(HX2DTimer& timer, float fLength, const str& sCallback, bool bPaused = false) {
    HX2DTimerDesc desc;
    desc.m_sName = "T";
    desc.m_ObjectID = 0;
    desc.m_bPaused = bPaused;
    desc.m_fLength = desc.m_fTimeLeft = fLength;
    desc.m_sEndCallback = sCallback;
    ASSERT_EQ(timer.Create(&desc), 0);
  }

  int Calls() { return static_cast<int>(Script()->GetGlobalNumber("gCalls", -1)); }

  ErrorCodeID m_lastSave = 0;
};

TEST_F(TimerTest, LoaderDefaults) {
  struct Case {
    const char* sTable;
    bool bPaused;
    float fLength, fTimeLeft;
    const char* sCallback;
  } cases[] = {
      {"{}", true, 0.f, 0.f, ""},  // paused unless the table says otherwise
      {"{ length = 5 }", true, 5.f, 5.f, ""},
      {"{ paused = false, length = 2, timeleft = 0.5, callback_end = 'cb' }", false, 2.f, 0.5f, "cb"},
      {"{ paused = 0, length = 1e300 }", true, 3.40282347e38f, 3.40282347e38f, ""},
      // A length or a time left that is not a finite number would never end and could not be saved: absent.
      {"{ length = 0/0, timeleft = 1/0 }", true, 0.f, 0.f, ""},
      {"{ length = 4, timeleft = -1/0 }", true, 4.f, 4.f, ""},
      {"{ length = 1/0 }", true, 0.f, 0.f, ""},
  };
  for (const Case& c : cases) {
    HX2DTimerDesc desc = Load(c.sTable);
    EXPECT_EQ(desc.m_bPaused, c.bPaused) << c.sTable;
    EXPECT_FLOAT_EQ(desc.m_fLength, c.fLength) << c.sTable;
    EXPECT_FLOAT_EQ(desc.m_fTimeLeft, c.fTimeLeft) << c.sTable;
    EXPECT_EQ(desc.m_sEndCallback, c.sCallback) << c.sTable;
  }
}

TEST_F(TimerTest, CountsDownThroughZeroAndCallsOnce) {
  HX2DTimer timer;
  Make(timer, 1.f, "cb_true");
  const float fExpected[] = {0.6f, 0.2f, 0.f, 0.f, 0.f};
  const int iCalls[] = {0, 0, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(timer.Update(400.f), 0) << i;
    EXPECT_NEAR(timer.GetTimeLeft(), fExpected[i], 1e-6f) << i;
    EXPECT_EQ(Calls(), iCalls[i]) << i;
  }
  EXPECT_TRUE(timer.HasEnded());

  timer.Restart(0.5f, "cb_true");
  EXPECT_FALSE(timer.HasEnded());
  EXPECT_EQ(timer.Update(499.f), 0);
  EXPECT_EQ(Calls(), 1);
  EXPECT_EQ(timer.Update(1.5f), 0);
  EXPECT_EQ(Calls(), 2);
}

TEST_F(TimerTest, PausedTimersNeitherCountNorCall) {
  HX2DTimer timer;
  Make(timer, 0.1f, "cb_true", /*bPaused=*/true);
  EXPECT_EQ(timer.Update(1000.f), 0);
  EXPECT_EQ(timer.Simulate(1000.f), 0);
  EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 0.1f);
  EXPECT_EQ(Calls(), 0);
  timer.SetPaused(false);
  EXPECT_EQ(timer.Update(1000.f), 0);
  EXPECT_EQ(Calls(), 1);
}

TEST_F(TimerTest, SimulationStopsShortOfZeroAndTheNextFrameEnds) {
  HX2DTimer timer;
  Make(timer, 3.f, "cb_true");
  EXPECT_EQ(timer.Simulate(600000.f), 0);
  EXPECT_FLOAT_EQ(timer.GetTimeLeft(), 0.001f);
  EXPECT_EQ(Calls(), 0);
  EXPECT_EQ(timer.Update(16.f), 0);
  EXPECT_TRUE(timer.HasEnded());
  EXPECT_EQ(Calls(), 1);
}

TEST_F(TimerTest, BadCallbacksAreReportedOnceAndTheGameGoesOn) {
  struct Case {
    const char* sCallback;
    int iError;
    const char* sExpression;
  } cases[] = {
      {"cb_false", 2, "\"bNoError\""},
      {"cb_nil", 3, "\"lua_isboolean( pScript->GetState(), -1 )\""},
      {"cb_raise", 5, "\"pScript->RunFunction(0,1) == 0\""},
  };
  for (const Case& c : cases) {
    const size_t uLogStart = ReadLog().size();
    Script()->DoLuaString("gCalls = 0");
    HX2DTimer timer;
    Make(timer, 0.01f, c.sCallback);
    EXPECT_EQ(timer.Update(20.f), 1) << c.sCallback;
    str sLog = ReadLog().substr(uLogStart);
    EXPECT_NE(sLog.find("ERROR ( ID : " + std::to_string(c.iError) + " )"), str::npos) << c.sCallback;
    EXPECT_NE(sLog.find(c.sExpression), str::npos) << c.sCallback;
    // Over: later frames neither call again nor fail again.
    EXPECT_EQ(timer.Update(20.f), 0) << c.sCallback;
    EXPECT_EQ(Calls(), 1) << c.sCallback;
  }
  EXPECT_EQ(lua_gettop(Script()->GetState()), 0);
}

// A timer whose callback holds no function of the scripts when it ends (a save's timer after a data update renamed
// the function, or an edited save) could never call it: a warning names the timer and the callback, the timer ends
// without it, and the frame's update goes on (the objects after it update, nothing is reported as an error), rather
// than the game stopping at each Continue. The timer forgets its callback, so the next save writes none, and stays
// where the scripts find it by its name.
TEST_F(TimerTest, ACallbackThatIsNoScriptFunctionIsAWarningAndTheTimerEndsWithoutIt) {
  Script()->DoLuaString("cb_number = 5 cb_table = {}");
  lua_register(Script()->GetState(), "cb_binding", [](lua_State* L) -> int {
    lua_pushnumber(L, 1);
    lua_setglobal(L, "gBindingCalled");
    lua_pushboolean(L, 1);
    return 1;
  });
  const struct {
    const char* sCallback;
    const char* sWhy;
  } kCases[] = {
      {"cb_missing", "\"cb_missing\" names no function of the scripts"},
      {"cb_binding", "\"cb_binding\" is a binding of the program, not a function of the scripts"},
      {"cb_number", "\"cb_number\" holds a number, not a function of the scripts"},
      {"cb_table", "\"cb_table\" holds a table, not a function of the scripts"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sCallback);
    const size_t uLogStart = ReadLog().size();
    m_vJournal.clear();
    HX2DTimer* pTimer = new HX2DTimer;
    Make(*pTimer, 0.1f, c.sCallback);
    ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTimer), 0);
    Probe* pAfter = Add("after the timer", 0x0500);
    EXPECT_EQ(HX2DObjectManager::GetInstance()->Update(200.f), 0);
    EXPECT_EQ(m_vJournal, std::vector<str>{"after the timer"});
    EXPECT_EQ(HX2DObjectManager::GetObjectByName("T"), pTimer) << "the scripts no longer find the timer";
    EXPECT_TRUE(pTimer->HasEnded());
    EXPECT_EQ(pTimer->GetEndCallback(), "");
    const str sLog = ReadLog().substr(uLogStart);
    EXPECT_NE(sLog.find(str("WARNING : \"the callback of the timer \"T\" cannot be called: ") + c.sWhy +
                        "; the timer ends without it\""),
              str::npos)
        << sLog;
    EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
    EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
    EXPECT_EQ(QueuedBoxes(), 0);
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pAfter->GetID()), 0);
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pTimer->GetID()), 0);

    // Owned by an object of the game, the timer is its owner's to keep: it ends without calling anything.
    HX2DTimer owned;
    Make(owned, 0.1f, c.sCallback);
    EXPECT_EQ(owned.Update(200.f), 0);
    EXPECT_TRUE(owned.HasEnded());
    EXPECT_EQ(owned.GetEndCallback(), "");
  }
  EXPECT_EQ(lua_gettop(Script()->GetState()), 0);
  EXPECT_EQ(Script()->GetGlobalNumber("gBindingCalled", 0), 0) << "the binding was called";
}

TEST_F(TimerTest, TimerDeletedByItsOwnCallback) {
  // What a script does when its timer's end callback drops the timer: the registry holds on to it until
  // the frame's update is over.
  HX2DTimer* pTimer = new HX2DTimer;
  Make(*pTimer, 0.1f, "drop_me");
  ASSERT_EQ(HX2DObjectManager::RegisterObjectWithID(pTimer), 0);
  Probe* pWatcher = Add("watcher", 0x0500);
  lua_pushcfunction(Script()->GetState(), [](lua_State*) -> int {
    HX2DObjectManager::UnRegisterObject(0x0000);
    return 0;
  });
  lua_setglobal(Script()->GetState(), "UnRegisterFirstTimer");
  Script()->DoLuaString("function drop_me() UnRegisterFirstTimer(); return true end");

  EXPECT_EQ(HX2DObjectManager::GetInstance()->Update(200.f), 0);
  EXPECT_EQ(m_vJournal, std::vector<str>{"watcher"});
  EXPECT_EQ(HX2DObjectManager::GetObjectByID(0x0000), nullptr);
  EXPECT_EQ(HX2DObjectManager::GetObjectCount(Class::HX2D_TIMER), 0u);
  EXPECT_TRUE(Probe::IsAlive(pWatcher));
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(TimerTest, SaveWritesItsLinesAndReadsBack) {
  HX2DTimer timer;
  Make(timer, 2.5f, "say \"done\"", /*bPaused=*/true);
  str sText = SaveToText(timer, &m_lastSave);
  EXPECT_EQ(sText,
            "name = \"T\",\n"
            "paused=true,\n"
            "length = 2.500000,\n"
            "timeleft = 2.500000,\n"
            "callback_end = \"say \\\"done\\\"\",\n");
  EXPECT_EQ(m_lastSave, 0);

  HX2DTimerDesc desc = Load("{" + sText + "}");
  EXPECT_EQ(desc.m_sName, "T");
  EXPECT_TRUE(desc.m_bPaused);
  EXPECT_FLOAT_EQ(desc.m_fTimeLeft, 2.5f);
  EXPECT_EQ(desc.m_sEndCallback, "say \"done\"");

  // A write that stops inside the second line fails the save there, with the error line alone in the log.
  SaveToText(timer, &m_lastSave, 15);
  EXPECT_EQ(m_lastSave, 1);
  EXPECT_EQ(ErrorCount(16), 1);
  EXPECT_EQ(ReadLog().find("ERROR ( Stack )"), str::npos) << ReadLog();
  // Inside the name line, the base class's save is named too.
  SaveToText(timer, &m_lastSave, 4);
  EXPECT_EQ(m_lastSave, 1);
  EXPECT_EQ(ErrorCount(16), 2);
  EXPECT_NE(ReadLog().find("ERROR ( Stack ): \"HX2DObject::Save( pFile )\""), str::npos) << ReadLog();
}

TEST_F(TimerTest, SavedLinesRunBackIntoTheSameTimer) {
  // Builds the timer the way its Lua constructor does and saves it.
  auto LoadAndSave = [this](const str& sTable) {
    HX2DTimerDesc desc = Load(sTable);
    HX2DTimer timer;
    EXPECT_EQ(timer.Create(&desc), 0);
    str sText = SaveToText(timer, &m_lastSave);
    EXPECT_EQ(m_lastSave, 0);
    return sText;
  };
  const char* tables[] = {
      "{ name = 'harvest', paused = false, length = 0.1, timeleft = 0.0333333, callback_end = 'on \"end\"\\n' }",
      "{ paused = true, length = 1e300, timeleft = 0/0 }",
      "{ length = 7 }",
      "{}",
  };
  for (const char* sTable : tables) {
    str sSaved = LoadAndSave(sTable);
    EXPECT_EQ(LoadAndSave("{" + sSaved + "}"), sSaved) << sTable;
  }
  EXPECT_EQ(LoadAndSave(tables[0]),
            "name = \"harvest\",\npaused=false,\nlength = 0.100000,\ntimeleft = 0.033333,\n"
            "callback_end = \"on \\\"end\\\"\\n\",\n");
}

TEST_F(TimerTest, ATimeLeftThatIsNotANumberStillSavesALineThatRuns) {
  HX2DTimer timer;
  Make(timer, 1.f, "cb_true");
  timer.Restart(NAN, "cb_true");
  str sText = SaveToText(timer, &m_lastSave);
  EXPECT_EQ(m_lastSave, 0);
  EXPECT_NE(sText.find("timeleft = 0.000000,\n"), str::npos) << sText;
  EXPECT_EQ(Load("{" + sText + "}").m_fTimeLeft, 0.f);
  timer.Restart(-INFINITY, "cb_true");
  sText = SaveToText(timer, &m_lastSave);
  EXPECT_NE(sText.find("length = -340282346638528859811704183484516925440.000000,\n"), str::npos) << sText;
  EXPECT_EQ(Load("{" + sText + "}").m_fLength, -FLT_MAX);
}

TEST_F(TimerTest, DescriptionRoundTrip) {
  HX2DTimer timer;
  Make(timer, 4.f, "cb_true");
  timer.Update(1000.f);
  HX2DTimerDesc out;
  ASSERT_EQ(timer.Description(&out), 0);
  EXPECT_EQ(out.m_sName, "T");
  EXPECT_FLOAT_EQ(out.m_fLength, 4.f);
  EXPECT_FLOAT_EQ(out.m_fTimeLeft, 3.f);
  EXPECT_EQ(out.m_sEndCallback, "cb_true");

  HX2DObjectDesc plain;
  EXPECT_EQ(timer.Description(&plain), 1);  // not a timer's record
  EXPECT_NE(ReadLog().find("ERROR ( ID : 17 )"), str::npos);
}
