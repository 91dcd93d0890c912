// Runs one scenario: the real program, headless, in a fresh user folder, over the game's data with the scenario's
// own data laid on top, while the scenario's driver script watches every frame and says when it has seen enough.
// A Lua error (the driver's or a game script's), an error entry in the error log that the driver did not announce,
// an announced error that never came, or a run that does not finish, fails the scenario. docs/scenario-tests.md
// tells how to write one.
//
//   bw_scenario SCENARIO_DIR DATA_ROOTS WORK_DIR [--frames N] [--arg KEY=VALUE]... [--window DIR | --pictures DIR]
//
// SCENARIO_DIR holds scenario.lua (the driver) and, optionally, data/ (laid over the game's data) and hide.txt
// (paths of the game's data the scenario does without, one per line). DATA_ROOTS is the game's "top:below" list.
// The user folder is WORK_DIR/<scenario name>; each run's error log is kept there as MG_Errors.<run>.log.
// Each --arg is handed to the driver in Scenario.args (a driver that is a tool, like the soak, takes its settings
// there).
// The run is headless unless one of the last two is given: then SDL draws it in a window, on the same frame-by-frame
// clock, and each stage the driver marks (Scenario.Stage) is pictured to DIR/<stage>.png. --window plays it on the
// X server's display with the player's input made by xdotool, and pictures the window on the screen; --pictures
// posts the input as a headless run does and saves the frames SDL drew (the offscreen driver in CI).
#include <lua5.1/lua.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGGather.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/app/MGMain.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGDigest.h"
#include "game/core/MGSettings.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGAnimatedWindow.h"
#include "game/ui/MGDialog.h"
#include "game/ui/MGFaeryWindow.h"
#include "game/ui/MGGameWindow.h"
#include "game/ui/MGHighlightButton.h"
#include "game/ui/MGMapWindow.h"
#include "game/world/MGAnimatedObject.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGDepletableSource.h"
#include "game/world/MGObjectNames.h"
#include "sdk/core/Exec.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/core/TRandom.h"
#include "sdk/core/TWallClock.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowManager.h"
#include "tests/scenarios/ScenarioWindowBackend.h"

namespace fs = std::filesystem;

namespace {

// What the driver gets beside the game's own globals, in the table "Scenario". Written in Lua where Lua says it
// best: the step list and the wait.
const char* const kPrelude = R"lua(
-- Scenario.Steps{ f1, f2, ... }: each step is called once a frame until it returns true, then the next one; once
-- the last one has returned true the scenario has passed.
function Scenario.Steps(steps)
  Scenario.step = 1
  Scenario.OnFrame = function(frame)
    while steps[Scenario.step] do
      if not steps[Scenario.step](frame) then return end
      Scenario.step = Scenario.step + 1
    end
    Scenario.Pass()
  end
end
-- A step that marks a stage of the scenario, pictured n frames later (at once without n) in a run drawn in a window.
function Scenario.Stage(name, n)
  return function()
    Scenario.MarkStage(name, n)
    return true
  end
end
-- A step that lets n frames go by.
function Scenario.Wait(n)
  local left = n
  return function()
    left = left - 1
    return left <= 0
  end
end
-- A step that founds a tribe as a player does when the user folder has none: the first-start board's button, the
-- tribe choice's free slot, the name typed in and Enter, then "Back" to the menu. Done at once when a tribe exists.
function Scenario.CreateTribe(name)
  local stage = 0
  return function()
    local top = Scenario.TopLayout()
    if stage == 0 then
      if top ~= "scripts/mainmenu.lua" then return false end
      if GetNumTribes() > 0 then return true end
      if Scenario.Click("first_start") then stage = 1 end
    elseif stage == 1 then
      if top == "scripts/choosetribe.lua" and Scenario.Click("button0") then stage = 2 end
    elseif stage == 2 then
      if top == "scripts/tribename.lua" then
        Scenario.Type(name or "Oakfolk")
        Scenario.Key(13)
        stage = 3
      end
    elseif stage == 3 then
      if top == "scripts/choosetribe.lua" and GetNumTribes() > 0 and Scenario.Click("back") then stage = 4 end
    else
      return top == "scripts/mainmenu.lua" and Scenario.IsShown("startover")
    end
    return false
  end
end
-- A step that chooses the game's language as the player does: on the main menu (a tribe founded first on a fresh
-- user folder), its "language" button, then the language's own ("language_en", "language_fr"), back on the menu.
function Scenario.Speak(code)
  local founded, stage = Scenario.CreateTribe(), 0
  return function()
    local top = Scenario.TopLayout()
    if stage == 0 and founded() then stage = 1 end
    if stage == 1 then
      if top == "scripts/mainmenu.lua" and Scenario.Click("language") then stage = 2 end
    elseif stage == 2 then
      if top == "scripts/chooselanguage.lua" and Scenario.Click("language_" .. code) then stage = 3 end
    elseif stage == 3 then
      return top == "scripts/mainmenu.lua"
    end
    return false
  end
end
-- A step that answers the faery's welcome of a new game as the player does, once it has faded in: "skip" ticks
-- "No more hints" (unless the hints are already off, the box then ticked) and clicks "OK", and the step ends once
-- the lessons are over; "follow" leaves the dialog up for the driver. A game outside the linear tutorial, or a
-- level without a welcome, has nothing to answer.
function Scenario.AnswerTutorial(answer)
  assert(answer == "skip" or answer == "follow", "AnswerTutorial takes \"skip\" or \"follow\"")
  local waited, shownAt, clicked = 0, nil, false
  return function()
    if not shownAt then
      if not IsGameInLinearTuto() then return true end
      if not Scenario.IsShown("TutoDialog") then
        waited = waited + 1
        return waited > 10
      end
      shownAt = Scenario.Clock()
    end
    if answer == "follow" then return true end
    if Scenario.Clock() - shownAt < 600 then return false end
    if not clicked then
      if GetTutoOn() then
        assert(Scenario.Click("tutobox"), "the welcome offers no \"No more hints\"")
        return false
      end
      clicked = Scenario.Click("OK")
      return false
    end
    if Scenario.IsShown("TutoDialog") then return false end
    assert(not IsGameInLinearTuto(), "the lessons go on after the welcome was answered \"No more hints\"")
    return true
  end
end
-- A step that starts a new game as the player does: once the main menu is on top (a tribe founded first on a fresh
-- user folder), "New game", then the whole loading, until the game plays (PLAYING, loading stage 0), then the
-- faery's welcome answered (Scenario.AnswerTutorial). An error that stops the loading fails the scenario. The
-- argument is onLoading, or a table { onLoading = f, tutorial = "skip" (the default) or "follow" }; onLoading,
-- when given, is called at each frame of the loading.
function Scenario.NewGame(options)
  if type(options) ~= "table" then options = { onLoading = options } end
  local onLoading = options.onLoading
  local answer = Scenario.AnswerTutorial(options.tutorial or "skip")
  local clicked, playing = false, false
  local tribe = Scenario.CreateTribe()
  local founded = false
  return function(frame)
    if not founded then
      founded = tribe()
      if not founded then return false end
    end
    if not clicked then
      if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
      clicked = Scenario.Click("startover")
      if not clicked then return false end
    end
    if not playing then
      if onLoading then onLoading(frame) end
      assert(not Scenario.GameWindowError(), "the loading stopped on an error")
      playing = Scenario.GameState() == "PLAYING" and Scenario.LoadingStep() == 0
      if not playing then return false end
    end
    return answer()
  end
end
-- A step that continues the tribe's village as the player does: once the main menu is on top, "Continue", the whole
-- loading, then the away report it opens answered "OK", until the village plays. An error that stops the loading
-- fails the scenario, unless the step is told the save is refused (refused: a text of the error, announced as
-- Scenario.ExpectError does): the loading must then stop on it, the error box's "OK" bring the menu back, no game
-- play and the save stay as it was.
function Scenario.Continue(refused)
  local stage, sSave = 0, nil
  return function()
    if stage == 0 then
      if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
      sSave = Scenario.ReadSave()
      if not Scenario.Click("play") then return false end
      if refused then Scenario.ExpectError(refused) end
      stage = 1
      return false
    end
    if not refused then
      assert(not Scenario.GameWindowError(), "the loading stopped on an error")
      if stage == 1 then
        if Scenario.TopLayout() == "scripts/awayreport.lua" and Scenario.Click("ok") then stage = 2 end
        return false
      end
      return Scenario.TopLayout() == "scripts/game.lua" and Scenario.GameState() == "PLAYING"
    end
    if stage == 1 then
      assert(Scenario.GameState() ~= "PLAYING", "the refused save was played")
      if Scenario.GameWindowError() and Scenario.IsShown("errorbox") and Scenario.Click("OK") then stage = 2 end
      return false
    end
    if Scenario.TopLayout() ~= "scripts/mainmenu.lua" then return false end
    assert(Scenario.GameState() == nil, "a game plays after the refused save")
    assert(Scenario.ReadSave() == sSave, "the refused save changed")
    return true
  end
end
-- A step that leaves a game for the main menu as the player does: Escape, then "back to the menu" on its question,
-- which saves the village on the way out, until the menu is on top. The question of a failed save
-- (scripts/savefailed.lua) fails the scenario.
function Scenario.LeaveForTheMenu()
  local stage = 0
  return function()
    assert(not Scenario.IsShown("savefailed"), "the save on the way out was refused")
    if stage == 0 then
      if Scenario.TopLayout() == "scripts/game.lua" then
        Scenario.Key("escape")
        stage = 1
      end
    elseif stage == 1 then
      if Scenario.IsShown("quitgame") and Scenario.Click("menu") then stage = 2 end
    else
      return Scenario.TopLayout() == "scripts/mainmenu.lua"
    end
    return false
  end
end
-- The player's hand carrying a villager to a point: it rests on her, presses, lifts her away and lets her go over
-- target() (called as it moves there), a few frames between each move. A villager is taken anywhere in her picture's
-- frame (128 pixels square, her feet near its bottom), so one standing in front of her (nearer the bottom of the
-- screen) hides the part of her frame it covers: the hand rests on the part of her frame farthest from theirs.
-- Whoever stands in front of her all the same takes the press: the hand lets go and, a little later each time,
-- tries again at the next best place, unless hand.anyone is set and the one it took has no job (then it carries that one). hand.Frame() each
-- frame, true once she is let go; hand.villager (who was carried), hand.lifted (whether she was off the ground as
-- the hand went to the target), hand.tries.
function Scenario.Hand(villager, target)
  local hand = { villager = villager, tries = 0, lifted = false, anyone = false }
  local step, body, done = 0, nil, false
  -- A villager's frame around her feet (screen pixels): its half width and height, and the middle's height.
  local HALF, MIDDLE = 64, 56
  -- The places on her frame the hand may rest, best first: those outside the frames in front of her, then the
  -- nearest to her body. Only the screen's: a player's pointer never leaves it (her frame may cross its edge).
  local function Places(x, y)
    local W, H = GetScreenWidth(), GetScreenHeight()
    local me = Scenario.Villager(hand.villager)
    local fronts = {}
    for _, sName in ipairs(Scenario.Villagers()) do
      local other = sName ~= hand.villager and Scenario.Villager(sName)
      if other and me and other.y >= me.y then
        local ox, oy = Scenario.ScreenPoint(sName)
        fronts[#fronts + 1] = { ox, oy - MIDDLE }
      end
    end
    local places = {}
    for dy = -116, 4, 4 do
      for dx = -56, 56, 8 do
        local px, py = x + dx, y + dy
        local outside = HALF
        for _, f in ipairs(fronts) do
          outside = math.min(outside, math.max(math.abs(px - f[1]), math.abs(py - f[2])) - HALF)
        end
        -- Nearest to her body, 20 pixels above her feet, where the hand rests when nobody is in front.
        if px >= 0 and py >= 0 and px < W and py < H then
          places[#places + 1] = { px, py, outside = math.min(outside, 2), near = math.abs(dx) + math.abs(dy + 20) }
        end
      end
    end
    table.sort(places, function(a, b)
      if a.outside ~= b.outside then return a.outside > b.outside end
      return a.near < b.near
    end)
    -- All of her off the screen: the hand goes to the screen's point nearest her body.
    if #places == 0 then places[1] = { math.max(0, math.min(W - 1, x)), math.max(0, math.min(H - 1, y - 20)) } end
    return places
  end
  -- Where the pointer was last put, and whether the hand holds it down there.
  local at, pressed = nil, false
  -- The hand given up on before its end: the pointer lifted where it is, when the hand had pressed it.
  function hand.LetGo()
    if pressed and not done then Scenario.Mouse("up", at[1], at[2]) end
    pressed, done = false, true
  end
  function hand.Frame()
    if done then return true end
    local x, y = Scenario.ScreenPoint(hand.villager)
    local now = step
    step = step + 1
    if now == 0 then
      local places = Places(x, y)
      body = places[hand.tries % #places + 1]
      Scenario.Mouse("move", body[1], body[2])
      Scenario.Mouse("move", body[1], body[2])
      at = { body[1], body[2] }
    elseif now == 3 then
      Scenario.Mouse("down", body[1], body[2])
      pressed = true
    elseif now == 6 then
      local taken = Scenario.Pointer()
      if taken ~= hand.villager then
        local other = hand.anyone and Scenario.Villager(taken)
        if other and other.job == "" then
          hand.villager = taken
        else
          Scenario.Mouse("up", body[1], body[2])
          pressed = false
          hand.tries = hand.tries + 1
          -- A little longer after each miss: a crowd in front of her parts in its own time.
          step = -20 - 20 * math.min(hand.tries, 10)
          return false
        end
      end
      -- Up and to the right, as far as the screen goes: she may have been taken at its edge.
      at = { math.min(body[1] + 120, GetScreenWidth() - 1), math.max(body[2] - 60, 0) }
      Scenario.Mouse("move", at[1], at[2])
    elseif now == 9 then
      hand.lifted = Scenario.Villager(hand.villager).carried
      local tx, ty = target()
      Scenario.Mouse("move", tx, ty)
      Scenario.Mouse("move", tx, ty)
      at = { tx, ty }
    elseif now == 12 then
      Scenario.Mouse("up", target())
      pressed = false
    elseif now == 15 then
      done = true
    end
    return done
  end
  return hand
end
)lua";

// The longest run a driver may ask for (Scenario.max_frames).
const int kMostFrames = 100000;

struct Runner {
  str sName;
  str sDriverPath;
  str sDriver;
  int iRun = 1;
  int iMaxFrames = 3000;
  int iRunFrames = 3000;  // this run's limit: the runner's, or the driver's when it asks for fewer
  TPlatform* pPlatform = nullptr;
  bool bLoaded = false;
  bool bQuitPosted = false;
  bool bPassed = false;
  bool bRestart = false;
  int iFrames = 0;
  uint32_t uNow = 0;  // the program's clock at this frame
  // The game time played (Scenario.PlayTime): counted from the first frame the game plays.
  bool bPlaying = false;
  double dPlayTime = 0.0;
  uint32_t uLastPlayed = 0;
  std::vector<str> vFailures;
  std::vector<str> vLuaErrors;
  std::vector<str> vExpected;
  std::vector<bool> vExpectedSeen;
  std::map<str, str> mArgs;  // the --arg settings
  // A run drawn in a window (--window or --pictures): where the stages' pictures go, and the window's backend.
  str sPictures;
  bool bX11Input = false;
  ScenarioWindowBackend* pWindow = nullptr;
  // The stages marked, and those still to be pictured with the frame they are pictured at.
  std::set<str> sStages;
  std::vector<std::pair<str, int>> vStagesDue;
  // The real time this run started at, and how long it took to its first frame (the first screen open).
  std::chrono::steady_clock::time_point runStart;
  double dStartUpMs = 0.0;
};

Runner g_Runner;

void Fail(const str& sReason) { g_Runner.vFailures.push_back(sReason); }

// Ends the run at the next event the main loop takes, as a quit from outside would.
void EndRun() {
  if (g_Runner.bQuitPosted || !g_Runner.pPlatform) return;
  g_Runner.bQuitPosted = true;
  g_Runner.pPlatform->PostQuit();
}

// The player's input: posted to the platform, or made through the X server in a window run with X input.
void Send(const TEvent& ev) {
  if (g_Runner.pWindow && g_Runner.pWindow->SendsThroughX11()) g_Runner.pWindow->Send(ev);
  else g_Runner.pPlatform->PostEvent(ev);
}

// ---- The Scenario table -------------------------------------------------------------------------------------

const char* kStateNames[] = {"LOADING", "PLAYING", "MAP", "OPTIONS", "TOME", "PAUSED", "SHOP", "EVENT_DIALOG",
                             "TIP_DIALOG"};

// The shown window of that name, the top layer searched first.
TWindow* FindShown(const str& sName) {
  TWindow* pRoot = TWindowManager::GetInstance()->GetRootWindow();
  if (!pRoot) return nullptr;
  const std::vector<TWindow*>& vLayers = pRoot->GetChildren();
  for (auto it = vLayers.rbegin(); it != vLayers.rend(); ++it) {
    TWindow* pWindow = (*it)->GetChildWindow(sName, -1);
    if (pWindow && pWindow->IsShownOnScreen()) return pWindow;
  }
  return nullptr;
}

int LuaPass(lua_State*) {
  g_Runner.bPassed = true;
  EndRun();
  return 0;
}

int LuaRestart(lua_State*) {
  g_Runner.bRestart = true;
  EndRun();
  return 0;
}

int LuaFail(lua_State* L) {
  Fail("the driver failed: " + lw::LuaStringAt(L, 1, "(no reason given)"));
  EndRun();
  return 0;
}

int LuaExpectError(lua_State* L) {
  str sText = lw::LuaStringAt(L, 1, "");
  if (!sText.empty()) {
    g_Runner.vExpected.push_back(sText);
    g_Runner.vExpectedSeen.push_back(false);
  }
  return 0;
}

int LuaGameState(lua_State* L) {
  MGGame* pGame = MGGame::GetInstance();
  int i = pGame ? static_cast<int>(pGame->GetGameState()) : -1;
  if (i < 0 || i >= static_cast<int>(sizeof(kStateNames) / sizeof(kStateNames[0]))) {
    lua_pushnil(L);
  } else {
    lua_pushstring(L, kStateNames[i]);
  }
  return 1;
}

// The game's rendering list in drawing order: one {name, layer, x, y} per object, back to front; an empty table
// without a game.
int LuaDrawOrder(lua_State* L) {
  lua_newtable(L);
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return 1;
  int iIndex = 0;
  for (const MGGame::RenderLayer& layer : pGame->GetRenderingList()) {
    for (const HX2DRenderableObject* pObject : layer.m_vObjects) {
      lua_newtable(L);
      const str sName = pObject->GetName();
      lua_pushlstring(L, sName.data(), sName.size());
      lua_setfield(L, -2, "name");
      lua_pushnumber(L, layer.m_iLayer);
      lua_setfield(L, -2, "layer");
      lua_pushnumber(L, pObject->GetPosition().x);
      lua_setfield(L, -2, "x");
      lua_pushnumber(L, pObject->GetPosition().y);
      lua_setfield(L, -2, "y");
      lua_rawseti(L, -2, ++iIndex);
    }
  }
  return 1;
}

// A world object's position and, for an animated one, the animation it plays: x, y, animation id; nil when no
// object has the name.
int LuaObject(lua_State* L) {
  const auto* pObject =
      dynamic_cast<const HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName(lw::LuaStringAt(L, 1, "")));
  if (!pObject) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushnumber(L, pObject->GetPosition().x);
  lua_pushnumber(L, pObject->GetPosition().y);
  if (const auto* pAnimated = dynamic_cast<const MGAnimatedObject*>(pObject)) {
    lua_pushnumber(L, static_cast<lua_Number>(pAnimated->GetCurrentAnim()));
  } else {
    lua_pushnil(L);
  }
  return 3;
}

int LuaLoadingStep(lua_State* L) {
  MGGameWindow* pWindow = MGGameWindow::GetInstance();
  if (pWindow) lua_pushnumber(L, pWindow->GetLoadingStep());
  else lua_pushnil(L);
  return 1;
}

int LuaGameWindowError(lua_State* L) {
  MGGameWindow* pWindow = MGGameWindow::GetInstance();
  lua_pushboolean(L, pWindow && pWindow->HasError());
  return 1;
}

int LuaTopLayout(lua_State* L) {
  TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow();
  str sPath = pTop ? pTop->GetLayoutPath() : str();
  lua_pushlstring(L, sPath.data(), sPath.size());
  return 1;
}

int LuaIsShown(lua_State* L) {
  lua_pushboolean(L, FindShown(lw::LuaStringAt(L, 1, "")) != nullptr);
  return 1;
}

// Whether the button of that name on screen glows for the player's eye (its highlight plays).
int LuaGlowing(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  const MGAnimatedWindow* pGlow = pWindow && pWindow->IsKindOf(MGHighlightButton::ClassId())
                                      ? static_cast<MGHighlightButton*>(pWindow)->GetHighlight()
                                      : nullptr;
  lua_pushboolean(L, pGlow && pGlow->IsEnabled() && pGlow->IsPlaying());
  return 1;
}

int LuaText(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  if (pWindow && pWindow->IsKindOf(TText::ClassId())) {
    const str& sText = static_cast<TText*>(pWindow)->GetText();
    lua_pushlstring(L, sText.data(), sText.size());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int LuaValue(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  if (pWindow && pWindow->IsKindOf(TSlider::ClassId())) lua_pushnumber(L, static_cast<TSlider*>(pWindow)->GetValue());
  else lua_pushnil(L);
  return 1;
}

// Where a window on screen is: its left, top, right and bottom on the screen; nil when it is not on screen.
int LuaRect(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  if (!pWindow) {
    lua_pushnil(L);
    return 1;
  }
  const TRect rect = pWindow->GetScreenRect();
  for (int i : {rect.left, rect.top, rect.right, rect.bottom}) lua_pushinteger(L, i);
  return 4;
}

// A press and a release in the middle of the window, as the player's click; false when it is not on screen, or its
// middle lies outside the screen (a window sliding in from an edge), where no pointer reaches.
int LuaClick(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  TWindow* pRoot = TWindowManager::GetInstance()->GetRootWindow();
  const TRect rect = pWindow ? pWindow->GetScreenRect() : TRect();
  const TPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  const TRect screen = pRoot ? pRoot->GetScreenRect() : TRect();
  if (!pWindow || centre.x < screen.left || centre.y < screen.top || centre.x >= screen.right ||
      centre.y >= screen.bottom) {
    lua_pushboolean(L, 0);
    return 1;
  }
  for (int type : {TEvent::kMouseMove, TEvent::kMouseDown, TEvent::kMouseUp}) {
    TEvent ev(type);
    ev.point = centre;
    Send(ev);
  }
  lua_pushboolean(L, 1);
  return 1;
}

// The pointer as the player moves it: Scenario.Mouse("move" | "down" | "up", x, y) posts that event at the screen
// point.
int LuaMouse(lua_State* L) {
  const str sKind = lw::LuaStringAt(L, 1, "");
  int type = sKind == "down" ? TEvent::kMouseDown : sKind == "up" ? TEvent::kMouseUp : TEvent::kMouseMove;
  TEvent ev(type);
  ev.point = TPoint(static_cast<int>(lw::LuaNumberAt(L, 2, 0)), static_cast<int>(lw::LuaNumberAt(L, 3, 0)));
  Send(ev);
  return 0;
}

// Where a world object is on screen: x, y; nil when there is no such object or no game.
int LuaScreenPoint(lua_State* L) {
  const auto* pObject =
      dynamic_cast<const HX2DRenderableObject*>(HX2DObjectManager::GetObjectByName(lw::LuaStringAt(L, 1, "")));
  MGBackground* pBackground = MGBackground::GetInstance();
  if (!pObject || !pBackground) {
    lua_pushnil(L);
    return 1;
  }
  const TPoint point = pBackground->WorldToScreen(pObject->GetPosition());
  lua_pushnumber(L, point.x);
  lua_pushnumber(L, point.y);
  return 2;
}

// The pointer as the game left it: the selected object's name ("Background" for the ground, "" for none), whether
// it is carried, and the cursor animation.
int LuaPointer(lua_State* L) {
  MGGame* pGame = MGGame::GetInstance();
  HX2DRenderableObject* pSelected = pGame ? pGame->GetSelectedSprite() : nullptr;
  const str sSelected = pSelected ? pSelected->GetName() : str();
  lua_pushlstring(L, sSelected.data(), sSelected.size());
  const auto* pDraggable = dynamic_cast<const HX2DIDraggable*>(pSelected);
  lua_pushboolean(L, pDraggable && pDraggable->m_bDragging);
  const str sCursor = MGAnimatedCursor::GetInstance() ? MGAnimatedCursor::GetInstance()->GetAnimationName() : str();
  lua_pushlstring(L, sCursor.data(), sCursor.size());
  return 3;
}

// The world point at the middle of the view.
int LuaViewPoint(lua_State* L) {
  MGBackground* pBackground = MGBackground::GetInstance();
  const TVec2 v = pBackground ? pBackground->GetViewPoint() : TVec2();
  lua_pushnumber(L, v.x);
  lua_pushnumber(L, v.y);
  return 2;
}

// The world point a click at the screen point stands for on the open map: x, y; nil without a map or outside it.
int LuaMapPoint(lua_State* L) {
  MGMapWindow* pMap = MGMapWindow::GetInstance();
  const TRect rect = pMap ? pMap->GetScreenRect() : TRect();
  const TPoint point(static_cast<int>(lw::LuaNumberAt(L, 1, 0)) - rect.left,
                     static_cast<int>(lw::LuaNumberAt(L, 2, 0)) - rect.top);
  TVec2 vWorld;
  if (!pMap || !pMap->MapPointToWorld(point, vWorld)) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushnumber(L, vWorld.x);
  lua_pushnumber(L, vWorld.y);
  return 2;
}

// Whether the highlight button of that name on screen glows.
int LuaHighlighted(lua_State* L) {
  TWindow* pWindow = FindShown(lw::LuaStringAt(L, 1, ""));
  const auto* pButton = dynamic_cast<MGHighlightButton*>(pWindow);
  const MGAnimatedWindow* pGlow = pButton ? pButton->GetHighlight() : nullptr;
  lua_pushboolean(L, pGlow && pGlow->IsEnabled() && pGlow->IsPlaying());
  return 1;
}

// The guide faery: her screen point and speed (x, y, speed); nil without her.
int LuaFaery(lua_State* L) {
  MGFaeryWindow* pFaery = MGFaeryWindow::GetInstance();
  if (!pFaery || !pFaery->IsCreated()) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushnumber(L, pFaery->GetPosition().x);
  lua_pushnumber(L, pFaery->GetPosition().y);
  lua_pushnumber(L, pFaery->GetSpeed());
  return 3;
}

// A key pressed and released: a key code, or "escape".
int LuaKey(lua_State* L) {
  int key = lua_type(L, 1) == LUA_TSTRING && str(lua_tostring(L, 1)) == "escape"
                ? static_cast<int>(TEvent::kEscape)
                : static_cast<int>(lw::LuaNumberAt(L, 1, 0));
  for (int type : {TEvent::kKeyDown, TEvent::kKeyUp}) {
    TEvent ev(type);
    ev.key = key;
    Send(ev);
  }
  return 0;
}

// Text typed on the keyboard: one character event per character (UTF-8 read into code points), to the window that
// has the keys.
int LuaType(lua_State* L) {
  size_t uLength = 0;
  const char* p = luaL_checklstring(L, 1, &uLength);
  const char* pEnd = p + uLength;
  while (p < pEnd) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const int iBytes = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    uint32_t uCode = iBytes == 1 ? c : (c & (0x7f >> iBytes));
    for (int i = 1; i < iBytes && p + i < pEnd; ++i) uCode = (uCode << 6) | (static_cast<unsigned char>(p[i]) & 0x3f);
    p += iBytes;
    TEvent ev(TEvent::kChar);
    ev.character = uCode;
    Send(ev);
  }
  return 0;
}

// The window's close button, as the window manager reports it (posted in every run: under Xvfb no window manager
// draws the button).
int LuaClose(lua_State* L) {
  g_Runner.pPlatform->PostEvent(TEvent(TEvent::kCloseRequest));
  return 0;
}

constexpr uint32_t kDefaultSeed = 20261215;

void SeedDraws(uint32_t uSeed) {
  if (!g_pRandom) InitRandomGenerator();
  g_pRandom->Seed(uSeed);
  TLuaParticleSystem::ResetSeedSequence(uSeed);
}

// Every run starts from the same draws; a scenario that wants others, or new ones at a later step, seeds them.
int LuaSeed(lua_State* L) {
  SeedDraws(static_cast<uint32_t>(luaL_checknumber(L, 1)));
  return 0;
}

// The calendar the game dates its saves by: fixed at a time (seconds since the epoch), or moved on by seconds.
int LuaSetCalendar(lua_State* L) {
  lw::SetWallClock(static_cast<std::time_t>(luaL_checknumber(L, 1)));
  return 0;
}

int LuaShiftCalendar(lua_State* L) {
  lw::ShiftWallClock(static_cast<long long>(luaL_checknumber(L, 1)));
  return 0;
}

// What the time away did, as the away report reads it: {time_away, food, faerie, sad, happy, very_happy, tasks} (the
// names of the jobs in progress, in their order); nil without a game.
int LuaAway(lua_State* L) {
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame) return 0;
  lua_newtable(L);
  lua_pushnumber(L, pGame->GetTimeAway());
  lua_setfield(L, -2, "time_away");
  lua_pushnumber(L, pGame->GetAwayFoodGained());
  lua_setfield(L, -2, "food");
  lua_pushnumber(L, pGame->GetAwayFaerieGained());
  lua_setfield(L, -2, "faerie");
  lua_pushnumber(L, pGame->GetAwaySadDelta());
  lua_setfield(L, -2, "sad");
  lua_pushnumber(L, pGame->GetAwayHappyDelta());
  lua_setfield(L, -2, "happy");
  lua_pushnumber(L, pGame->GetAwayVeryHappyDelta());
  lua_setfield(L, -2, "very_happy");
  lua_newtable(L);
  int iIndex = 0;
  for (const MGQuestElement* pTask : pGame->GetAwayTasks()) {
    lua_pushstring(L, pTask->GetName().c_str());
    lua_rawseti(L, -2, ++iIndex);
  }
  lua_setfield(L, -2, "tasks");
  return 1;
}

// A quest element's ending: {completed, time_to_time_completed, fx_count}; nil when none has the name.
int LuaQuestElement(lua_State* L) {
  auto* pElement = dynamic_cast<MGQuestElement*>(
      HX2DObjectManager::FindObject(Class::MG_QUEST_ELEMENT, lw::LuaStringAt(L, 1, "")));
  if (!pElement) return 0;
  lua_newtable(L);
  lua_pushboolean(L, pElement->IsCompleted());
  lua_setfield(L, -2, "completed");
  lua_pushboolean(L, pElement->IsTimeToTimeCompleted());
  lua_setfield(L, -2, "time_to_time_completed");
  lua_pushnumber(L, pElement->GetFxCount());
  lua_setfield(L, -2, "fx_count");
  return 1;
}

// The current tribe's save file, as text (nil when there is none), and a text written in its place.
int LuaReadSave(lua_State* L) {
  str sText;
  if (!TFile::ReadAll(MGSettings::GetInstance()->GetSaveFileName(), sText)) return 0;
  lua_pushlstring(L, sText.data(), sText.size());
  return 1;
}

int LuaWriteSave(lua_State* L) {
  size_t iLen = 0;
  const char* pText = luaL_checklstring(L, 1, &iLen);
  TFile file;
  const bool bWritten = file.Open(MGSettings::GetInstance()->GetSaveFileName(), TFile::kWrite) &&
                        file.Write(pText, static_cast<long>(iLen)) == static_cast<long>(iLen) && file.Close();
  luaL_argcheck(L, bWritten, 1, "the save file cannot be written");
  return 0;
}

int LuaLog(lua_State* L) {
  str sLog;
  TFile::ReadAll("user:MG_Errors.log", sLog);
  lua_pushlstring(L, sLog.data(), sLog.size());
  return 1;
}


// The buttons on screen in the top layer, the only ones the pointer reaches: their names, in the layout's order.
void AddShownButtons(lua_State* L, const TWindow* pWindow, int& iIndex) {
  for (const TWindow* pChild : pWindow->GetChildren()) {
    if (!pChild->IsShownOnScreen()) continue;
    if (pChild->IsKindOf(TButton::ClassId()) && pChild->IsEnabled()) {
      const str& sName = pChild->GetName();
      lua_pushlstring(L, sName.data(), sName.size());
      lua_rawseti(L, -2, ++iIndex);
    }
    AddShownButtons(L, pChild, iIndex);
  }
}

// The texts on screen that their box cuts: laid out as they are drawn (the same wrapping at the box's width), a text
// wider than its box or with more lines than its height holds loses its end, its last lines or their feet. Only the
// windows drawn count: enabled up to the root, and a text with some opacity (a message faded out keeps its words).
void AddClippedTexts(lua_State* L, TWindow* pWindow, int& iIndex) {
  if (!pWindow->IsEnabled()) return;
  if (pWindow->IsKindOf(TText::ClassId())) {
    auto* pText = static_cast<TText*>(pWindow);
    const TRect needed = pText->GetAlpha() > 0.f ? pText->GetTextBounds() : TRect();
    const int iWidth = pText->GetWindowWidth(), iHeight = pText->GetWindowHeight();
    if (needed.GetWidth() > iWidth || needed.GetHeight() > iHeight) {
      const str sLine = lw::Format("%s: %s (%d\u00d7%d needed, %d\u00d7%d box)", pText->GetName().c_str(),
                                   pText->GetText().c_str(), needed.GetWidth(), needed.GetHeight(), iWidth, iHeight);
      lua_pushlstring(L, sLine.data(), sLine.size());
      lua_rawseti(L, -2, ++iIndex);
    }
  }
  for (TWindow* pChild : pWindow->GetChildren()) AddClippedTexts(L, pChild, iIndex);
}

// Scenario.ClippedTexts(): the texts on screen cut by their box, every layer's, bottom to top, each as
// "name: text (w×h needed, w×h box)"; an empty list when every text fits.
int LuaClippedTexts(lua_State* L) {
  lua_newtable(L);
  int iIndex = 0;
  if (TWindow* pRoot = TWindowManager::GetInstance()->GetRootWindow()) AddClippedTexts(L, pRoot, iIndex);
  return 1;
}

int LuaButtons(lua_State* L) {
  lua_newtable(L);
  int iIndex = 0;
  if (const TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow()) AddShownButtons(L, pTop, iIndex);
  return 1;
}

// Real time, in milliseconds (fractions kept), for a driver that measures how long the program takes.
int LuaWallClock(lua_State* L) {
  const auto elapsed = std::chrono::steady_clock::now() - g_Runner.runStart;
  lua_pushnumber(L, std::chrono::duration<double, std::milli>(elapsed).count());
  return 1;
}

// The program's resident memory, in kilobytes (0 where the system does not tell it).
int LuaMemory(lua_State* L) {
  long lPages = 0, lResident = 0;
  std::ifstream statm("/proc/self/statm");
  if (!(statm >> lPages >> lResident)) lResident = 0;
  lua_pushnumber(L, static_cast<lua_Number>(lResident) * static_cast<lua_Number>(sysconf(_SC_PAGESIZE)) / 1024.0);
  return 1;
}

// Real milliseconds from this run's start to its first frame, when the first screen is open.
int LuaStartUpTime(lua_State* L) {
  lua_pushnumber(L, g_Runner.dStartUpMs);
  return 1;
}

// Scenario.MarkStage(name, n): a stage of the scenario, pictured n frames from now (0: this frame) in a run drawn in
// a window. A name is made of small letters, digits and underscores, and marks one stage only.
int LuaMarkStage(lua_State* L) {
  const str sName = lw::LuaStringAt(L, 1, "");
  const int iLater = static_cast<int>(lw::LuaNumberAt(L, 2, 0));
  bool bWord = !sName.empty();
  for (char c : sName) bWord = bWord && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  if (!bWord) return luaL_error(L, "a stage's name is made of small letters, digits and underscores: \"%s\"", sName.c_str());
  if (iLater < 0) return luaL_error(L, "the stage %s is pictured %d frames ago", sName.c_str(), iLater);
  if (!g_Runner.sStages.insert(sName).second) return luaL_error(L, "the stage %s is marked twice", sName.c_str());
  if (g_Runner.pWindow) g_Runner.vStagesDue.emplace_back(sName, g_Runner.iFrames + iLater);
  return 0;
}

// The stages due at this frame are pictured as it is drawn.
void PictureStagesDue() {
  auto& vDue = g_Runner.vStagesDue;
  for (auto it = vDue.begin(); it != vDue.end();) {
    if (it->second > g_Runner.iFrames) {
      ++it;
      continue;
    }
    const str sPath = (fs::path(g_Runner.sPictures) / (it->first + ".png")).string();
    g_Runner.pWindow->Picture(sPath);
    std::printf("stage %s: %s\n", it->first.c_str(), sPath.c_str());
    std::fflush(stdout);
    it = vDue.erase(it);
  }
}

// A line for whoever runs the driver, on the runner's output at once.
int LuaReport(lua_State* L) {
  std::printf("%s\n", lw::LuaStringAt(L, 1, "").c_str());
  std::fflush(stdout);
  return 0;
}

// ---- Reads of the world, for the scenarios that follow the game's life frame by frame ---------------------------

void SetField(lua_State* L, const char* sKey, lua_Number n) {
  lua_pushnumber(L, n);
  lua_setfield(L, -2, sKey);
}

void SetField(lua_State* L, const char* sKey, const str& s) {
  lua_pushlstring(L, s.data(), s.size());
  lua_setfield(L, -2, sKey);
}

void SetFlag(lua_State* L, const char* sKey, bool b) {
  lua_pushboolean(L, b);
  lua_setfield(L, -2, sKey);
}

// Every window shown in the window's tree, depth first in the layout's order: {name, type, left, top, right, bottom},
// the rectangle on the screen.
void AddShownWindows(lua_State* L, const TWindow* pWindow, int& iIndex) {
  for (const TWindow* pChild : pWindow->GetChildren()) {
    if (!pChild->IsEnabled()) continue;
    const TRect rect = pChild->GetScreenRect();
    lua_newtable(L);
    SetField(L, "name", pChild->GetName());
    SetField(L, "type", str(pChild->GetTypeName()));
    SetField(L, "left", rect.left);
    SetField(L, "top", rect.top);
    SetField(L, "right", rect.right);
    SetField(L, "bottom", rect.bottom);
    lua_rawseti(L, -2, ++iIndex);
    AddShownWindows(L, pChild, iIndex);
  }
}

int LuaWindows(lua_State* L) {
  lua_newtable(L);
  int iIndex = 0;
  if (const TModalWindow* pTop = TWindowManager::GetInstance()->GetTopModalWindow()) AddShownWindows(L, pTop, iIndex);
  return 1;
}

const char* const kActionNames[] = {"GATHER", "MOVE",   "DEPOSIT", "FIX",     "IMPOSSIBLE_ACTION", "FOLLOW", "DANCE",
                                    "EAT",    "DISCUSS", "ANIM",   "ATTACK",  "INSPECT", "DEPOSIT_OBJECT",
                                    "MUSIC",  "SOW",     "CLEAN",  "SWEEP",   "FLEE",    "FIGHT"};

template <size_t N>
str NameIn(const char* const (&names)[N], size_t i) {
  return i < N ? names[i] : "";
}

template <class T>
T* Find(const str& sName) {
  return dynamic_cast<T*>(HX2DObjectManager::GetObjectByName(ResolveObjectName(sName)));
}

// The object of that kind named by the driver's first argument, with a fresh table pushed for what is read of it;
// null, with nil pushed, when there is none.
template <class T>
T* ReadingOf(lua_State* L) {
  T* pObject = Find<T>(lw::LuaStringAt(L, 1, ""));
  if (pObject) lua_newtable(L);
  else lua_pushnil(L);
  return pObject;
}

// How a world object's picture is shown: the object's class (as ObjectCounts names it), visible, in the world (in
// its index, drawn under the world's root), mirrored, playing and the frame shown (an animated picture), the
// texture and the alpha of the picture.
int LuaPicture(lua_State* L) {
  auto* pObject = ReadingOf<HX2DRenderableObject>(L);
  if (!pObject) return 1;
  const char* sClass = Class::GetDisplayName(HX2DObjectManager::GetClassFromID(pObject->GetID()));
  SetField(L, "class", str(sClass ? sClass : ""));
  SetFlag(L, "visible", pObject->IsVisible());
  HX2DImageInterface* pImage = pObject->GetImage();
  const TSprite* pSprite = pImage ? pImage->GetSprite().get() : nullptr;
  MGBackground* pBackground = MGBackground::GetInstance();
  SetFlag(L, "in_world", pObject->GetQuadTreeNode() != nullptr && pSprite && pBackground &&
                             pSprite->GetParent() == pBackground->GetRootSprite().get());
  if (pImage) SetField(L, "alpha", pImage->GetAlpha());
  if (pSprite && pSprite->GetTexture()) SetField(L, "texture", pSprite->GetTexture()->GetName());
  const auto* pAnimated = dynamic_cast<const MGAnimatedObject*>(pObject);
  if (const HX2DAnimatedImage* pAnimatedImage = pAnimated ? pAnimated->GetAnimatedImage() : nullptr) {
    SetFlag(L, "mirrored", pAnimatedImage->m_bMirrored);
    SetFlag(L, "playing", pAnimatedImage->GetAnimatedSprite()->IsPlaying());
    SetField(L, "frame", pAnimatedImage->GetAnimatedSprite()->GetCurrentFrame());
  }
  return 1;
}

// A test's scene: the stock of a source or a food stock set (no game global sets one in a game under way).
int LuaSetStock(lua_State* L) {
  auto* pSource = Find<MGDepletableSource>(lw::LuaStringAt(L, 1, ""));
  luaL_argcheck(L, pSource != nullptr, 1, "no source or food stock of that name");
  pSource->SetCurrentStock(static_cast<float>(luaL_checknumber(L, 2)));
  return 0;
}

// The names of the villagers, in the order they came.
int LuaVillagers(lua_State* L) {
  lua_newtable(L);
  int iIndex = 0;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    const str& sName = entry.second->GetName();
    lua_pushlstring(L, sName.data(), sName.size());
    lua_rawseti(L, -2, ++iIndex);
  }
  return 1;
}

// What a villager is doing and carrying, and what its mind holds (docs/scenario-tests.md lists the fields); nil
// when no villager has the name.
int LuaVillager(lua_State* L) {
  auto* pVillager = ReadingOf<MGCharacter>(L);
  if (!pVillager) return 1;
  SetField(L, "x", pVillager->GetPosition().x);
  SetField(L, "y", pVillager->GetPosition().y);
  SetField(L, "anim", static_cast<lua_Number>(pVillager->GetCurrentAnim()));
  SetFlag(L, "carried", pVillager->m_bDragging);
  SetFlag(L, "pickable", pVillager->IsPickable());
  SetField(L, "food", pVillager->GetTransportFood());
  SetField(L, "holds", pVillager->GetTakenObject() ? pVillager->GetTakenObject()->GetName() : str());
  SetField(L, "hunger", pVillager->GetHunger());
  SetField(L, "emoticon", pVillager->GetEmoticon().GetCurrentEmoticon().m_sImageFileName);
  MGCharacterBrain* pBrain = pVillager->GetBrain();
  if (!pBrain) return 1;
  const MGQuestElement* pJob = pBrain->GetCurrentQuestElement();
  SetField(L, "job", pJob ? pJob->GetName() : str());
  SetField(L, "job_target", pJob ? pJob->GetInteraction() : str());
  SetField(L, "job_to_load", pBrain->GetQuestElementToLoad() ? pBrain->GetQuestElementToLoad()->GetName() : str());
  SetFlag(L, "sent_gathering", pBrain->IsAutoGather());
  SetFlag(L, "gathering", pBrain->IsGathering());
  SetFlag(L, "can_think", pBrain->CanThink());
  SetFlag(L, "standby", pBrain->IsStandby());
  const HX2DTimer* pWait = pBrain->GetWaitTimer();
  SetField(L, "wait_left", pWait && !pWait->IsPaused() ? pWait->GetTimeLeft() : 0.f);
  SetField(L, "intentions", static_cast<lua_Number>(pBrain->GetIntentions().size()));
  for (const MGAction* pAction : pBrain->GetIntentions()) {
    if (const auto* pDeposit = dynamic_cast<const MGDepositObject*>(pAction)) {
      SetField(L, "deposit_x", pDeposit->GetDepositPosition().x);
      SetField(L, "deposit_y", pDeposit->GetDepositPosition().y);
    }
  }
  MGAction* pAction = pBrain->GetCurrentIntention();
  SetField(L, "doing", pAction ? NameIn(kActionNames, static_cast<size_t>(pAction->GetType())) : str());
  if (!pAction) return 1;
  SetField(L, "doing_id", pAction->GetID());
  SetField(L, "doing_label", pAction->GetLabelKey());
  const HX2DTimer* pTimer = nullptr;
  if (const auto* pGather = dynamic_cast<const MGGather*>(pAction)) {
    pTimer = pGather->GetCollectTimer();
    SetField(L, "gathered", pGather->GetFoodGathered());
    SetField(L, "work_rate",
             pVillager->GetWorkEfficiency(pGather->GetCompetenceUsed(), false) * pGather->GetGatherFactor());
  } else if (const auto* pDiscuss = dynamic_cast<const MGDiscuss*>(pAction)) {
    pTimer = pDiscuss->GetTimer();
  }
  if (pTimer) {
    SetField(L, "timer_length", pTimer->GetLength());
    SetField(L, "timer_left", pTimer->GetTimeLeft());
  }
  return 1;
}

// A source's or a food stock's stock and picture, the places of it in use and who uses it; nil when there is none.
int LuaSource(lua_State* L) {
  auto* pSource = ReadingOf<MGSource>(L);
  if (!pSource) return 1;
  if (auto* pDepletable = dynamic_cast<MGDepletableSource*>(pSource)) {
    SetField(L, "stock", pDepletable->GetCurrentStock());
  }
  SetField(L, "percent", pSource->GetStockPercent());
  SetField(L, "key", pSource->GetCurrentKey());
  int iInUse = 0;
  for (const SourcePosition& position : pSource->GetActionPositions()) iInUse += position.m_iUseCount;
  for (const SourcePosition& position : pSource->GetDropPositions()) iInUse += position.m_iUseCount;
  SetField(L, "places_in_use", iInUse);
  lua_newtable(L);
  int iIndex = 0;
  for (const auto& user : pSource->GetUsers()) {
    const str sUser = user.second ? user.second->GetName() : str();
    lua_pushlstring(L, sUser.data(), sUser.size());
    lua_rawseti(L, -2, ++iIndex);
  }
  lua_setfield(L, -2, "users");
  return 1;
}

// The collectibles of the level, in the order they were made: one table each (docs/scenario-tests.md).
int LuaCollectibles(lua_State* L) {
  lua_newtable(L);
  int iIndex = 0;
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_COLLECTION_OBJECT)) {
    const auto* pPiece = dynamic_cast<const MGCollectionObject*>(entry.second);
    if (!pPiece) continue;
    lua_newtable(L);
    SetField(L, "name", pPiece->GetName());
    SetField(L, "type", pPiece->GetType());
    SetField(L, "x", pPiece->GetPosition().x);
    SetField(L, "y", pPiece->GetPosition().y);
    SetFlag(L, "visible", pPiece->IsVisible());
    SetFlag(L, "fading", pPiece->IsFading());
    SetFlag(L, "counted", pPiece->IsCountedVisible());
    SetFlag(L, "taken", pPiece->IsTaken());
    SetFlag(L, "fetched", pPiece->IsLabradorized());
    SetField(L, "times_taken", pPiece->GetTimesTaken());
    if (const HX2DTimer* pTimer = pPiece->GetTimer()) {
      SetField(L, "lifetime", pTimer->GetLength());
      SetField(L, "time_left", pTimer->GetTimeLeft());
    }
    SetField(L, "delay_min", pPiece->GetDelaiMin());
    SetField(L, "lifetime_min", pPiece->GetTempsMin());
    SetField(L, "lifetime_max", pPiece->GetTempsMax());
    SetField(L, "job_target", pPiece->GetInteraction());
    SetField(L, "shown_after", pPiece->GetObjectToDisplayAfterDeposit());
    lua_newtable(L);
    int iPoint = 0;
    for (const TVec2& v : pPiece->GetSpawnPositions()) {
      lua_newtable(L);
      SetField(L, "x", v.x);
      SetField(L, "y", v.y);
      lua_rawseti(L, -2, ++iPoint);
    }
    lua_setfield(L, -2, "spawn_points");
    lua_rawseti(L, -2, ++iIndex);
  }
  return 1;
}

// The number of objects of each class: {["Character"] = 8, ...}.
int LuaObjectCounts(lua_State* L) {
  lua_newtable(L);
  for (const Class::Registration& registration : Class::kRegistrations) {
    SetField(L, registration.name, static_cast<lua_Number>(HX2DObjectManager::GetObjectCount(registration.id)));
  }
  return 1;
}

// The food gathered since the game began, as its statistics count it.
int LuaFoodGathered(lua_State* L) {
  MGGame* pGame = MGGame::GetInstance();
  lua_pushnumber(L, pGame ? pGame->GetCumulatedFood() : 0.0);
  return 1;
}

// The program's clock, in milliseconds: it moves from frame to frame in a headless run.
int LuaClock(lua_State* L) {
  lua_pushnumber(L, g_Runner.uNow);
  return 1;
}

// Milliseconds of game time since the game began to play.
int LuaPlayTime(lua_State* L) {
  lua_pushnumber(L, g_Runner.dPlayTime);
  return 1;
}

// Counts this frame's game time: each frame's time at the game's speed, not while the game is paused, a tutorial
// dialog holds it or a question holds the world still, from the first frame the game plays.
void CountPlayTime(uint32_t uNow) {
  MGGame* pGame = MGGame::GetInstance();
  MGGameWindow* pWindow = MGGameWindow::GetInstance();
  if (!g_Runner.bPlaying) {
    if (!pGame || !pWindow || pWindow->GetLoadingStep() != 0 || pGame->GetGameState() != GameState::PLAYING) return;
    g_Runner.bPlaying = true;
    g_Runner.uLastPlayed = uNow;
  }
  const bool bHeld = pGame && (pGame->IsTutoDialogShown() || MGDialog::IsWorldHeld());
  if (pGame && pGame->GetGameState() != GameState::PAUSED && !bHeld) {
    g_Runner.dPlayTime += static_cast<double>(uNow - g_Runner.uLastPlayed) * MGSettings::GetInstance()->GetTimeSpeed();
  }
  g_Runner.uLastPlayed = uNow;
}

void RegisterScenarioTable(lua_State* L) {
  const luaL_Reg kFunctions[] = {
      {"Pass", LuaPass},           {"Restart", LuaRestart},         {"Fail", LuaFail},
      {"ExpectError", LuaExpectError}, {"GameState", LuaGameState}, {"LoadingStep", LuaLoadingStep},
      {"GameWindowError", LuaGameWindowError}, {"TopLayout", LuaTopLayout}, {"IsShown", LuaIsShown},
      {"Glowing", LuaGlowing},
      {"Text", LuaText},           {"Value", LuaValue},             {"Click", LuaClick},
      {"Rect", LuaRect},
      {"Key", LuaKey},             {"Log", LuaLog},                 {"DrawOrder", LuaDrawOrder},
      {"Type", LuaType},
      {"Object", LuaObject},       {"Mouse", LuaMouse},             {"ScreenPoint", LuaScreenPoint},
      {"MapPoint", LuaMapPoint},   {"Highlighted", LuaHighlighted}, {"Faery", LuaFaery},
      {"Pointer", LuaPointer},     {"ViewPoint", LuaViewPoint},     {"Close", LuaClose},         {"Seed", LuaSeed},
      {"Picture", LuaPicture},     {"Villagers", LuaVillagers},     {"Villager", LuaVillager},
      {"Source", LuaSource},       {"Collectibles", LuaCollectibles}, {"ObjectCounts", LuaObjectCounts},
      {"FoodGathered", LuaFoodGathered}, {"Clock", LuaClock},      {"PlayTime", LuaPlayTime},
      {"SetStock", LuaSetStock},   {"SetCalendar", LuaSetCalendar}, {"ShiftCalendar", LuaShiftCalendar},
      {"Away", LuaAway},           {"QuestElement", LuaQuestElement}, {"ReadSave", LuaReadSave},
      {"WriteSave", LuaWriteSave}, {"Buttons", LuaButtons},     {"WallClock", LuaWallClock},
      {"ClippedTexts", LuaClippedTexts}, {"Windows", LuaWindows},
      {"Memory", LuaMemory},       {"StartUpTime", LuaStartUpTime}, {"Report", LuaReport},
      {"MarkStage", LuaMarkStage},
      {nullptr, nullptr},
  };
  lua_newtable(L);
  for (const luaL_Reg* p = kFunctions; p->name; ++p) {
    lua_pushcfunction(L, p->func);
    lua_setfield(L, -2, p->name);
  }
  lua_pushnumber(L, g_Runner.iRun);
  lua_setfield(L, -2, "run");
  lua_newtable(L);
  for (const auto& arg : g_Runner.mArgs) {
    lua_pushlstring(L, arg.second.data(), arg.second.size());
    lua_setfield(L, -2, arg.first.c_str());
  }
  lua_setfield(L, -2, "args");
  lua_setfield(L, LUA_GLOBALSINDEX, "Scenario");
}

// Runs the chunk or function on top of the stack (with its nArgs arguments) under the script limits; a Lua error
// fails the scenario with its message.
bool CallDriver(lua_State* L, int nArgs, const char* sWhat) {
  lw::LuaLimits::CallScope scope(L);
  if (lua_pcall(L, nArgs, 0, 0) == 0) return true;
  Fail(lw::Format("%s: %s", sWhat, lw::LuaStringAt(L, -1, "(an error without a message)").c_str()));
  lua_pop(L, 1);
  EndRun();
  return false;
}

void LoadDriver(lua_State* L) {
  g_Runner.bLoaded = true;
  RegisterScenarioTable(L);
  if (!lw::LuaRunChunk(L, kPrelude, std::strlen(kPrelude), "=scenario prelude")) {
    Fail("the runner's prelude does not run");
    EndRun();
    return;
  }
  str sError;
  str sChunkName = "@" + g_Runner.sDriverPath;
  if (!lw::LuaLoadChunk(L, g_Runner.sDriver.data(), g_Runner.sDriver.size(), sChunkName.c_str(), &sError)) {
    Fail("the driver does not compile: " + sError);
    EndRun();
    return;
  }
  CallDriver(L, 0, "the driver failed while loading");
}

// " (at step N)" for a failure, while the driver's Scenario.Steps runs; empty otherwise.
str AtStep() {
  TWindowManager* pManager = TWindowManager::GetInstance();
  lua_State* L = pManager && pManager->GetScript() ? pManager->GetScript()->GetState() : nullptr;
  if (!L) return str();
  lua_getfield(L, LUA_GLOBALSINDEX, "Scenario");
  str sAt;
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "step");
    if (lua_isnumber(L, -1)) sAt = lw::Format(" (at step %d)", static_cast<int>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return sAt;
}

void OnFrame(uint32_t uNow) {
  if (g_Runner.bQuitPosted) return;
  g_Runner.uNow = uNow;
  CountPlayTime(uNow);
  TWindowManager* pManager = TWindowManager::GetInstance();
  lua_State* L = pManager && pManager->GetScript() ? pManager->GetScript()->GetState() : nullptr;
  if (!L) return;
  if (!g_Runner.bLoaded) {
    g_Runner.dStartUpMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_Runner.runStart).count();
    // The game's own errors in Lua are the scenario's failures too; they still reach the error log as they
    // would in the game.
    lw::SetScriptErrorSink([](const str& sMessage) {
      g_Runner.vLuaErrors.push_back(sMessage);
      LogWarning(sMessage.c_str(), __LINE__, __FILE__);
    });
    // What a script writes with DebugOut (a save's first line says which file it loads) is no error.
    lw::SetScriptDebugSink([](const str& sMessage) { LogWarning(sMessage.c_str(), __LINE__, __FILE__); });
    // The program seeds its draws from the date; a scenario that is not to pass one day and fail the next starts
    // every run from the same draws, which a driver's own Scenario.Seed changes.
    SeedDraws(kDefaultSeed);
    LoadDriver(L);
    if (g_Runner.bQuitPosted) return;
    // A driver may ask for a shorter run than the runner's limit, or a longer one (a game played for minutes).
    lua_getfield(L, LUA_GLOBALSINDEX, "Scenario");
    lua_getfield(L, -1, "max_frames");
    if (lua_isnumber(L, -1) && lua_tonumber(L, -1) >= 1 && lua_tonumber(L, -1) <= kMostFrames) {
      g_Runner.iRunFrames = static_cast<int>(lua_tonumber(L, -1));
    }
    lua_pop(L, 2);
  }
  if (++g_Runner.iFrames > g_Runner.iRunFrames) {
    Fail(lw::Format("the scenario did not finish within %d frames%s", g_Runner.iRunFrames, AtStep().c_str()));
    EndRun();
    return;
  }
  lua_getfield(L, LUA_GLOBALSINDEX, "Scenario");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    Fail("the global Scenario was replaced");
    EndRun();
    return;
  }
  lua_getfield(L, -1, "OnFrame");
  lua_remove(L, -2);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushnumber(L, g_Runner.iFrames);
  CallDriver(L, 1, "the driver failed");
  if (g_Runner.pWindow) PictureStagesDue();
}

void ScenarioMain(TPlatform* pPlatform, const char* pCommandLine) {
  g_Runner.pPlatform = pPlatform;
  pPlatform->AddFrameCallback(OnFrame);
  GameMain(pPlatform, pCommandLine);
  g_Runner.pPlatform = nullptr;
}

// ---- Checking a run's error log -------------------------------------------------------------------------------

// The error entries of a log: each "ERROR" line that opens a report (the stack lines under it belong to it).
std::vector<str> ErrorEntries(const str& sLog) {
  std::vector<str> vEntries;
  size_t pos = 0;
  while ((pos = sLog.find("ERROR", pos)) != str::npos) {
    bool bStack = sLog.compare(pos, 13, "ERROR ( Stack") == 0;
    bool bLineStart = pos == 0 || sLog[pos - 1] == '\n' || sLog[pos - 1] == '\t';
    if (bLineStart && !bStack) {
      size_t end = sLog.find("\r\n", pos);
      vEntries.push_back(sLog.substr(pos, end == str::npos ? str::npos : end - pos));
    }
    pos += 5;
  }
  return vEntries;
}

// Whether an announced error covers the text; marks the announcement as seen.
bool IsExpected(const str& sText) {
  bool bExpected = false;
  for (size_t i = 0; i < g_Runner.vExpected.size(); ++i) {
    if (sText.find(g_Runner.vExpected[i]) != str::npos) {
      g_Runner.vExpectedSeen[i] = true;
      bExpected = true;
    }
  }
  return bExpected;
}

void CheckRun(const fs::path& userDir) {
  fs::path log = userDir / "MG_Errors.log";
  str sLog;
  {
    std::ifstream in(log, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    sLog = text.str();
  }
  std::error_code ec;
  fs::rename(log, userDir / lw::Format("MG_Errors.%d.log", g_Runner.iRun), ec);
  for (const str& sEntry : ErrorEntries(sLog)) {
    if (!IsExpected(sEntry)) Fail(lw::Format("run %d logged an error: %s", g_Runner.iRun, sEntry.c_str()));
  }
  for (const str& sError : g_Runner.vLuaErrors) {
    if (!IsExpected(sError)) Fail(lw::Format("run %d had a Lua error: %s", g_Runner.iRun, sError.c_str()));
  }
}

// ---- The scenario's folders -------------------------------------------------------------------------------------

str ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<str> ReadLines(const fs::path& path) {
  std::vector<str> vLines;
  std::ifstream in(path);
  str line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] != '#') vLines.push_back(line);
  }
  return vLines;
}

// The game's data with the hidden paths left out: copied, bottom folder first, so that each path holds what the
// game would have found.
str CopyWithout(const std::vector<str>& vRoots, const std::vector<str>& vHidden, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (auto it = vRoots.rbegin(); it != vRoots.rend(); ++it) {
    const fs::path root(*it);
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
      str rel = fs::relative(entry->path(), root).generic_string();
      bool bHidden = false;
      for (const str& hidden : vHidden) bHidden = bHidden || rel == hidden || rel.rfind(hidden + "/", 0) == 0;
      if (bHidden) {
        if (entry->is_directory()) entry.disable_recursion_pending();
        continue;
      }
      if (entry->is_directory()) fs::create_directories(to / rel);
      else fs::copy_file(entry->path(), to / rel, fs::copy_options::overwrite_existing);
    }
  }
  return to.string();
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s SCENARIO_DIR DATA_ROOTS WORK_DIR [--frames N] [--arg KEY=VALUE]... "
               "[--window DIR | --pictures DIR]\n",
               program);
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) return Usage(argv[0]);
  const fs::path scenario = fs::absolute(argv[1]);
  const str sDataRoots = argv[2];
  const fs::path work = fs::absolute(argv[3]);
  for (int i = 4; i + 1 < argc; i += 2) {
    const str sOption = argv[i], sValue = argv[i + 1];
    const size_t uEquals = sValue.find('=');
    if (sOption == "--frames" && std::atoi(sValue.c_str()) > 0) {
      g_Runner.iMaxFrames = std::atoi(sValue.c_str());
    } else if (sOption == "--arg" && uEquals != str::npos && uEquals > 0) {
      g_Runner.mArgs[sValue.substr(0, uEquals)] = sValue.substr(uEquals + 1);
    } else if ((sOption == "--window" || sOption == "--pictures") && !sValue.empty() && g_Runner.sPictures.empty()) {
      g_Runner.sPictures = fs::absolute(sValue).string();
      g_Runner.bX11Input = sOption == "--window";
    } else {
      return Usage(argv[0]);
    }
  }
  g_Runner.sName = scenario.filename().string();
  g_Runner.sDriverPath = (scenario / "scenario.lua").string();
  g_Runner.sDriver = ReadFile(scenario / "scenario.lua");
  if (g_Runner.sDriver.empty()) {
    std::printf("scenario %s failed: %s is missing or empty\n", g_Runner.sName.c_str(), g_Runner.sDriverPath.c_str());
    return 1;
  }

  const fs::path userDir = work / g_Runner.sName / "user";
  fs::remove_all(userDir);
  fs::create_directories(userDir);
  str sBelow = sDataRoots;
  std::vector<str> vHidden = ReadLines(scenario / "hide.txt");
  if (!vHidden.empty()) sBelow = CopyWithout(lw::SplitPathList(sDataRoots), vHidden, work / g_Runner.sName / "data");
  str sData = fs::is_directory(scenario / "data") ? (scenario / "data").string() + ":" + sBelow : sBelow;

  // A window run: the backend the program makes is put behind the runner's, which keeps the headless run's clock
  // and display.
  lw::BackendWrapper fnWindow;
  if (!g_Runner.sPictures.empty()) {
    fs::create_directories(g_Runner.sPictures);
    fnWindow = [](std::unique_ptr<lw::IBackend> pInner) -> std::unique_ptr<lw::IBackend> {
      auto pWindow = std::make_unique<ScenarioWindowBackend>(std::move(pInner), g_Runner.bX11Input, [](const str& s) {
        Fail(lw::Format("run %d: %s%s", g_Runner.iRun, s.c_str(), AtStep().c_str()));
        EndRun();
      });
      g_Runner.pWindow = pWindow.get();
      return pWindow;
    };
  }
  MGSetPlatformConfig();
  for (;;) {
    // The runner stops first, at its limit or the driver's: this is a backstop.
    str sFrames = std::to_string(std::max(g_Runner.iMaxFrames, kMostFrames) + 100);
    str sUser = userDir.string();
    const char* args[] = {"bramblewick", "--frames", sFrames.c_str(), "--data", sData.c_str(),
                          "--user-dir", sUser.c_str()};
    std::vector<char*> vArgs;
    for (const char* arg : args) vArgs.push_back(const_cast<char*>(arg));
    if (!fnWindow) vArgs.insert(vArgs.begin() + 1, const_cast<char*>("--headless"));
    g_Runner.bLoaded = g_Runner.bQuitPosted = g_Runner.bPassed = g_Runner.bRestart = false;
    g_Runner.iFrames = 0;
    g_Runner.iRunFrames = g_Runner.iMaxFrames;
    g_Runner.bPlaying = false;
    g_Runner.dPlayTime = 0.0;
    g_Runner.vLuaErrors.clear();
    // Each run starts as a new copy of the program would: what it knows comes from the user folder.
    TPrefs::ResetForTests();
    MGSettings::ResetDisplayForTests();
    MGResetDigestChecks();
    g_Runner.runStart = std::chrono::steady_clock::now();
    int iExit = lw::Exec(static_cast<int>(vArgs.size()), vArgs.data(), ScenarioMain, "", fnWindow);
    g_Runner.pWindow = nullptr;
    for (const auto& due : g_Runner.vStagesDue) {
      Fail(lw::Format("run %d ended before the stage %s was pictured", g_Runner.iRun, due.first.c_str()));
    }
    g_Runner.vStagesDue.clear();
    lw::SetScriptErrorSink(nullptr);
    lw::SetScriptDebugSink(nullptr);
    if (iExit != 0) Fail(lw::Format("run %d ended with the exit status %d", g_Runner.iRun, iExit));
    CheckRun(userDir);
    if (!g_Runner.vFailures.empty() || !g_Runner.bRestart) break;
    ++g_Runner.iRun;
  }
  if (g_Runner.vFailures.empty() && !g_Runner.bPassed) {
    Fail(lw::Format("run %d ended before the driver called Scenario.Pass", g_Runner.iRun));
  }
  for (size_t i = 0; i < g_Runner.vExpected.size(); ++i) {
    if (!g_Runner.vExpectedSeen[i]) Fail("the announced error never came: " + g_Runner.vExpected[i]);
  }
  if (!g_Runner.vFailures.empty()) {
    for (const str& sFailure : g_Runner.vFailures) {
      std::printf("scenario %s failed: %s\n", g_Runner.sName.c_str(), sFailure.c_str());
    }
    return 1;
  }
  std::printf("scenario %s passed: %d run(s), %d frame(s) in the last\n", g_Runner.sName.c_str(), g_Runner.iRun,
              g_Runner.iFrames);
  return 0;
}
