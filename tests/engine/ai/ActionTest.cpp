/*
 * Drives an HX2DAction through its transitions, update, loading and saving, and checks what it
 * tells Lua and the log. The fixture defines script callbacks that append their name, argument
 * count and arguments to gJournal and return gResult. Make loads an action from the text of a Lua
 * table, and the test compares return code (0 is success), state, journal and log. Journal and log
 * grow through a test, so a loop over cases empties the one or reads the other from uLogStart on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ai/HX2DAction.h"
#include "engine/core/HX2DError.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "tests/engine/core/RegistryFixture.h"

namespace {

class FixDesc : public HX2DActionDesc {
 public:
  ActionType GetType() const override { return ActionType::FIX; }
};

class FixAction : public HX2DAction {
 public:
  ActionType GetType() const override { return ActionType::FIX; }
  bool IsFinished() override { return false; }
};

} // namespace

class ActionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The sink captures this fixture, so TearDown removes it before the fixture is gone.
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s; });
    HX2DObjectDesc ownerDesc;
    ownerDesc.m_sName = "Bramble";
    ownerDesc.m_ObjectID = 0x0500;
    ASSERT_EQ(m_owner.Create(&ownerDesc), 0);
    // Every callback writes down its arguments; "gResult" is what it returns.
    Script()->DoLuaString(
        "gJournal = '' gResult = true "
        "function note(name, ...) "
        "  local parts = { name, select('#', ...) } "
        "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end "
        "  gJournal = gJournal .. table.concat(parts, ',') .. ';' "
        "  return gResult "
        "end "
        "for _, n in ipairs({ 'on_progress', 'on_done', 'on_hidden', 'on_update', 'on_cancel', 'on_retrieve' }) do "
        "  _G[n] = function(...) return note(n, ...) end "
        "end");
  }
  void TearDown() override {
    lw::SetScriptErrorSink({});
    EngineTest::TearDown();
  }

  // sTable is Lua source, evaluated into the global gT. The two LoadFromLua calls fill one desc in
  // turn: the object part falls back on "Fix_0" and 0x1500, the action part on state NONE. A
  // failing ASSERT_EQ leaves only Make, so the calling test runs on with an action not fully set
  // up.
  void Make(FixAction& action, const str& sTable, bool bOwned = true) {
    Script()->DoLuaString("gT = " + sTable);
    std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gT"));
    FixDesc desc;
    ASSERT_EQ(HX2DObject::LoadFromLua(pTable.get(), &desc, "Fix_0", 0x1500), 0);
    ASSERT_EQ(HX2DAction::LoadFromLua(pTable.get(), &desc, ActionState::NONE), 0);
    ASSERT_EQ(action.Create(&desc), 0);
    if (bOwned) action.SetOwner(&m_owner);
  }

  str Journal() { return Script()->GetGlobalString("gJournal", "?"); }

  // Actions made by Make point to this object, so it must outlive them; the tests keep their
  // actions as locals.
  HX2DObject m_owner;
  str m_sScriptErrors;
};

namespace {
// Starts with its opening brace so that it is a full table by itself; a caller that adds fields in
// front skips the brace with + 1.
const char* kAllCallbacks =
    "{ callback_inprogress = 'on_progress', callback_done = 'on_done', callback_hidden = 'on_hidden', "
    "callback_update = 'on_update', callback_cancel = 'on_cancel', callback_retrieve_inprogress = 'on_retrieve' }";
}

// Update hands over its number before the owner's name: 16.5f is exact in binary, so Lua prints
// 16.5 and the entry reads "on_update,2,16.5,Bramble;". SetHidden passes no argument, Cancel
// leaves the state alone, and RetrieveInProgressStatus calls its callback from IN_PROGRESS but not
// from HIDDEN or DONE.
TEST_F(ActionTest, EveryTransitionSetsItsStateAndCallsItsCallback) {
  struct Case {
    const char* sName;
    std::function<ErrorCodeID(FixAction&)> fnOperation;
    ActionState eStateBefore;
    ActionState eStateAfter;
    const char* sJournal;  // callback name, argument count, arguments
  } cases[] = {
      {"SetInProgress", [](FixAction& a) { return a.SetInProgress(); }, ActionState::NONE, ActionState::IN_PROGRESS,
       "on_progress,1,Bramble;"},
      {"SetDone", [](FixAction& a) { return a.SetDone(); }, ActionState::IN_PROGRESS, ActionState::DONE,
       "on_done,1,Bramble;"},
      {"SetHidden", [](FixAction& a) { return a.SetHidden(); }, ActionState::NONE, ActionState::HIDDEN,
       "on_hidden,0;"},
      {"Update", [](FixAction& a) { return a.Update(16.5f); }, ActionState::IN_PROGRESS, ActionState::IN_PROGRESS,
       "on_update,2,16.5,Bramble;"},
      {"Cancel", [](FixAction& a) { return a.Cancel(); }, ActionState::HIDDEN, ActionState::HIDDEN,
       "on_cancel,1,Bramble;"},
      {"Retrieve in progress", [](FixAction& a) { return a.RetrieveInProgressStatus(); }, ActionState::IN_PROGRESS,
       ActionState::IN_PROGRESS, "on_retrieve,1,Bramble;"},
      {"Retrieve hidden", [](FixAction& a) { return a.RetrieveInProgressStatus(); }, ActionState::HIDDEN,
       ActionState::HIDDEN, ""},
      {"Retrieve done", [](FixAction& a) { return a.RetrieveInProgressStatus(); }, ActionState::DONE,
       ActionState::DONE, ""},
  };
  for (const Case& c : cases) {
    FixAction action;
    Make(action, "{ state = " + std::to_string(static_cast<int>(c.eStateBefore)) + ", " + str(kAllCallbacks + 1));
    // The journal is a script global that outlives the case, so the previous case's entry would
    // otherwise still be in front.
    Script()->DoLuaString("gJournal = ''");
    EXPECT_EQ(c.fnOperation(action), 0) << c.sName;
    EXPECT_EQ(action.GetState(), c.eStateAfter) << c.sName;
    EXPECT_EQ(Journal(), c.sJournal) << c.sName;
  }
  EXPECT_EQ(ReadLog(), "");
}

// A callback must return the boolean true: false is a refusal (error 2), nil or 'yes' is no
// boolean (3), and a raised Lua error fails the call itself (5). SetDone then returns 1 with the
// state already DONE, so a failure does not mean that nothing changed.
TEST_F(ActionTest, BadCallbackResultsAreReportedAfterTheStateChange) {
  struct Case {
    const char* sScript;  // sets up on_done
    int iError;
    const char* sExpression;
  } cases[] = {
      {"gResult = false", 2, "\"bNoError\""},
      {"gResult = nil", 3, "\"lua_isboolean( pScript->GetState(), -1 )\""},
      {"gResult = 'yes'", 3, "\"lua_isboolean( pScript->GetState(), -1 )\""},
      {"on_done = function() error('broken callback') end", 5, "\"pScript->RunFunction(1,1) == 0\""},
  };
  for (const Case& c : cases) {
    FixAction action;
    Make(action, kAllCallbacks);
    // The action keeps the callback's name and looks the function up when it calls, so replacing
    // on_done after Make still takes effect.
    ASSERT_TRUE(Script()->DoLuaString(c.sScript));
    const size_t uLogStart = ReadLog().size();
    EXPECT_EQ(action.SetDone(), 1) << c.sScript;
    EXPECT_EQ(action.GetState(), ActionState::DONE) << c.sScript;
    str sLog = ReadLog().substr(uLogStart);
    EXPECT_NE(sLog.find("ERROR ( ID : " + std::to_string(c.iError) + " )"), str::npos) << c.sScript;
    EXPECT_NE(sLog.find(c.sExpression), str::npos) << c.sScript;
    // A call that failed adds a line whose text names the callback.
    if (c.iError != 2) {
      EXPECT_NE(sLog.find("ERROR ( Stack ): \"HX2DLuaCaller::Call( TWindowManager::GetInstance()->GetScript(), "
                          "m_sCallbackDone, bNoError, m_pOwner->GetName() )\""),
                str::npos)
          << c.sScript;
    }
    // An error message or odd result left on the Lua stack would pile up with each failed call.
    EXPECT_EQ(lua_gettop(Script()->GetState()), 0) << c.sScript;
    // Both globals outlast the case; without this the next one would start with the changed
    // callback or result.
    ASSERT_TRUE(Script()->DoLuaString("gResult = true; on_done = function(...) return note('on_done', ...) end"));
  }
}

// A callback whose name holds no function of the scripts as it comes due (a save's action after a data update
// renamed the function) could never run: each transition and the update warn, naming the action, its owner and the
// callback, forget the name (it is not saved again) and go on, the state changed as usual; nothing is an error.
TEST_F(ActionTest, ACallbackThatIsNoScriptFunctionIsDroppedWithAWarning) {
  // Each start state is one from which the operation would call its callback;
  // RetrieveInProgressStatus, for one, has to start IN_PROGRESS.
  const struct {
    const char* sKey;
    std::function<ErrorCodeID(FixAction&)> fnOperation;
    ActionState eStateBefore;
    ActionState eStateAfter;
  } kCases[] = {
      {"callback_inprogress", [](FixAction& a) { return a.SetInProgress(); }, ActionState::NONE,
       ActionState::IN_PROGRESS},
      {"callback_done", [](FixAction& a) { return a.SetDone(); }, ActionState::IN_PROGRESS, ActionState::DONE},
      {"callback_hidden", [](FixAction& a) { return a.SetHidden(); }, ActionState::NONE, ActionState::HIDDEN},
      {"callback_update", [](FixAction& a) { return a.Update(16.f); }, ActionState::IN_PROGRESS,
       ActionState::IN_PROGRESS},
      {"callback_cancel", [](FixAction& a) { return a.Cancel(); }, ActionState::HIDDEN, ActionState::HIDDEN},
      {"callback_retrieve_inprogress", [](FixAction& a) { return a.RetrieveInProgressStatus(); },
       ActionState::IN_PROGRESS, ActionState::IN_PROGRESS},
  };
  // Two ways to miss: F_renamed is not defined at all, G_not_a_function exists but holds a number.
  ASSERT_TRUE(Script()->DoLuaString("G_not_a_function = 3"));
  for (const char* sName : {"F_renamed", "G_not_a_function"}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(str(c.sKey) + " " + sName);
      FixAction action;
      Make(action, lw::Format("{ state = %d, %s = '%s' }", static_cast<int>(c.eStateBefore), c.sKey, sName));
      const size_t uLogStart = ReadLog().size();
      EXPECT_EQ(c.fnOperation(action), 0);
      EXPECT_EQ(action.GetState(), c.eStateAfter);
      const str sLog = ReadLog().substr(uLogStart);
      EXPECT_NE(sLog.find(lw::Format("WARNING : \"%s of the action \"Fix_0\" of \"Bramble\" cannot be called: \"%s\"",
                                     c.sKey, sName)),
                str::npos)
          << sLog;
      EXPECT_NE(sLog.find("; the action goes on without it\""), str::npos) << sLog;
      EXPECT_EQ(sLog.find("ERROR"), str::npos) << sLog;
      ErrorCodeID saved = 1;
      EXPECT_EQ(SaveToText(action, &saved).find(sName), str::npos) << "the name is saved again";
      // Forgotten: the next time nothing is called and nothing is told.
      EXPECT_EQ(c.fnOperation(action), 0);
      // uLogStart + sLog.size() is where the log ended after the first call, so the save and the
      // second call together wrote nothing.
      EXPECT_EQ(ReadLog().size(), uLogStart + sLog.size());
    }
  }
  EXPECT_FALSE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  EXPECT_EQ(QueuedBoxes(), 0);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(lua_gettop(Script()->GetState()), 0);
}

TEST_F(ActionTest, NoCallbacksMeansNoCallsAndNoErrors) {
  FixAction action;
  Make(action, "{}", /*bOwned=*/false);  // not even an owner: nothing needs one
  EXPECT_EQ(action.GetState(), ActionState::NONE);
  EXPECT_EQ(action.SetHidden(), 0);
  // IN_PROGRESS has to come before RetrieveInProgressStatus, which calls its callback from that
  // state; from HIDDEN its silence would prove nothing.
  EXPECT_EQ(action.SetInProgress(), 0);
  EXPECT_EQ(action.Update(16.f), 0);
  EXPECT_EQ(action.RetrieveInProgressStatus(), 0);
  EXPECT_EQ(action.Cancel(), 0);
  EXPECT_EQ(action.SetDone(), 0);
  EXPECT_EQ(action.GetState(), ActionState::DONE);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(ActionTest, CallbacksNeedingAnOwnerFailCleanlyWithoutOne) {
  FixAction action;
  Make(action, kAllCallbacks, /*bOwned=*/false);
  EXPECT_EQ(action.ValidateDatas(), 1);
  EXPECT_EQ(action.SetInProgress(), 1);
  // The state is set before the owner is needed, so the failed call still leaves the action in
  // progress.
  EXPECT_EQ(action.GetState(), ActionState::IN_PROGRESS);
  EXPECT_EQ(action.Update(16.f), 1);
  EXPECT_EQ(action.Cancel(), 1);
  EXPECT_EQ(action.SetHidden(), 0);  // the hidden callback takes no name
  EXPECT_EQ(Journal(), "on_hidden,0;");
  str sLog = ReadLog();
  EXPECT_NE(sLog.find("ERROR ( ID : 12 ) : a pointer is null and shouldn't.\n\"m_pOwner != NULL\""), str::npos);
  action.SetOwner(&m_owner);
  EXPECT_EQ(action.ValidateDatas(), 0);
}

TEST_F(ActionTest, LoadCreateDescribeAndSave) {
  FixAction action;
  // 1.9 is cut to 1, IN_PROGRESS. The last value puts a quote inside a callback name, which the
  // save below must escape.
  Make(action, "{ name = 'fix the mill', state = 1.9, callback_done = 'on_done', callback_cancel = 'a\"b' }");
  EXPECT_EQ(action.GetName(), "fix the mill");
  EXPECT_EQ(action.GetState(), ActionState::IN_PROGRESS);

  FixDesc out;
  ASSERT_EQ(action.Description(&out), 0);
  EXPECT_EQ(out.m_eState, ActionState::IN_PROGRESS);
  EXPECT_EQ(out.m_sCallbackDone, "on_done");
  EXPECT_EQ(out.m_sCallbackCancel, "a\"b");
  EXPECT_EQ(out.m_ObjectID, 0x1500);

  ErrorCodeID saved = 1;
  str sText = SaveToText(action, &saved);
  EXPECT_EQ(saved, 0);
  // Keys come in a fixed order, empty ones included, and the comparison is exact, so a new or
  // moved field changes this text.
  EXPECT_EQ(sText,
            "state = 1,\n"
            "callback_inprogress = \"\",\n"
            "callback_done = \"on_done\",\n"
            "callback_hidden = \"\",\n"
            "callback_update = \"\",\n"
            "callback_cancel = \"a\\\"b\",\n"
            "callback_retrieve_inprogress = \"\",\n");

  // The limit of 20 characters covers the 11 of "state = 1," with its line end and the first 9 of
  // the next line, "callback_".
  SaveToText(action, &saved, 20);  // the disk fills up inside the second line
  EXPECT_EQ(saved, 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 16 )"), str::npos);
  EXPECT_EQ(ReadLog().find("ERROR ( Stack )"), str::npos) << ReadLog();

  // The lines read back into the same action.
  FixAction reloaded;
  Make(reloaded, "{" + sText + "}");
  FixDesc again;
  ASSERT_EQ(reloaded.Description(&again), 0);
  EXPECT_EQ(again.m_eState, ActionState::IN_PROGRESS);
  EXPECT_EQ(again.m_sCallbackCancel, "a\"b");

  // Out-of-range numbers are clamped before their low 16 bits are taken; NaN reads as 0.
  struct Case {
    const char* sTable;
    ActionState eState;
  } cases[] = {{"{ state = 1e300 }", static_cast<ActionState>(0xFFFF)}, {"{ state = 0/0 }", ActionState::NONE},
               {"{ state = -2.5 }", static_cast<ActionState>(0xFFFE)}, {"{ state = 3 }", ActionState::HIDDEN},
               {"{ state = 1/0 }", ActionState::NONE}};
  // 1e300 clamps to 0x7FFFFFFF, whose low 16 bits are 0xFFFF; -2.5 is cut to -2, 0xFFFFFFFE, and
  // gives 0xFFFE.
  for (const Case& c : cases) {
    FixAction a;
    Make(a, c.sTable);
    EXPECT_EQ(a.GetState(), c.eState) << c.sTable;
  }
}

// Compares texts, not fields: loading what was saved and saving it again must give the same lines,
// so repeated saves do not drift.
TEST_F(ActionTest, SavedLinesRunBackIntoTheSameAction) {
  auto LoadAndSave = [this](const str& sTable) {
    FixAction action;
    Make(action, sTable);
    ErrorCodeID saved = 1;
    str sText = SaveToText(action, &saved);
    EXPECT_EQ(saved, 0);
    return sText;
  };
  // Once C++ and Lua have both unescaped them, the names hold a backslash, a line break, a quote
  // and a zero byte, which a plain copy between quotes could break.
  const char* tables[] = {
      "{ state = 2, callback_inprogress = 'a', callback_done = 'b \\\\ c', callback_hidden = 'd\\ne', "
      "callback_update = 'f\"g', callback_cancel = '', callback_retrieve_inprogress = 'h\\0i' }",
      "{ state = 65535.9 }",
      "{}",
  };
  for (const char* sTable : tables) {
    str sSaved = LoadAndSave(sTable);
    EXPECT_EQ(LoadAndSave("{" + sSaved + "}"), sSaved) << sTable;
  }
  // The round trip would also pass if both saves altered the value alike, so one text is spelled
  // out: 65535.9 is cut to 65535, the largest unsigned 16-bit value, and must not come back as -1.
  EXPECT_EQ(LoadAndSave(tables[1]),
            "state = 65535,\ncallback_inprogress = \"\",\ncallback_done = \"\",\ncallback_hidden = \"\",\n"
            "callback_update = \"\",\ncallback_cancel = \"\",\ncallback_retrieve_inprogress = \"\",\n");
}
