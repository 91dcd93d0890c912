-- The soak: the sample village played for hours of game time through the real program, headless, at the fastest
-- speed, by a seeded random player who has only the player's input (drags of villagers onto what is in the world,
-- clicks on the screen and on every button on it, Escape, the HUD), who leaves for the menu every few game minutes
-- (the save), continues (the load) and now and then comes back after a time away (the calendar moved on). It
-- watches what must not happen over hours and reports the figures at the end; tools/soak.sh runs it and
-- docs/scenario-tests.md tells what it checks.
--
-- Settings (Scenario.args, from tools/soak.sh): minutes of game time (120), seed (1), save_every (game minutes
-- between two leaves for the menu, 5), away_every (one continue in that many comes back after a time away, 3).
local args = Scenario.args
local MINUTES = tonumber(args.minutes) or 120
local SEED = tonumber(args.seed) or 1
local SAVE_EVERY = (tonumber(args.save_every) or 5) * 60000
local AWAY_EVERY = tonumber(args.away_every) or 3
local TEN_MINUTES = 600000
-- A villager with a job that has neither moved nor changed what it does for this long (game time) is stuck.
local STUCK_AFTER = TEN_MINUTES
-- Frames the driver lets a window hold the game before it presses Escape, then before it looks for a way out.
local HELD_ESCAPE, HELD_WAY_OUT = 300, 600
local kDay = 1797249600
local kFrameBudget = 2.0
local kGameLayout = "scripts/game.lua"
local kMenuLayout = "scripts/mainmenu.lua"

-- The player's dice: a generator of its own (Park and Miller), so that the game's draws stay the game's.
local iDice = SEED % 2147483646 + 1
local function Dice(n)
  iDice = (iDice * 48271) % 2147483647
  return iDice % n + 1
end
local function Pick(t) return #t > 0 and t[Dice(#t)] or nil end

local function Percentile(t, p)
  if #t == 0 then return 0 end
  local sorted = {}
  for i, v in ipairs(t) do sorted[i] = v end
  table.sort(sorted)
  return sorted[math.max(1, math.ceil(#sorted * p))]
end

local function Median(t) return Percentile(t, 0.5) end

local function Max(t)
  local m = 0
  for _, v in ipairs(t) do m = math.max(m, v) end
  return m
end

local function Report(s, ...) Scenario.Report(("soak: " .. s):format(...)) end
-- With trace=1, each move of the player and each change of the driver's state, for a run to be followed.
local TRACE = args.trace == "1"

-- The error entries of a log, as the runner counts them: lines that open an ERROR report.
local function ErrorLines(sLog)
  local n = 0
  for sLine in (sLog .. "\n"):gmatch("([^\n]*)\n") do
    sLine = sLine:gsub("^[\r\t]+", "")
    if sLine:sub(1, 5) == "ERROR" and sLine:sub(1, 13) ~= "ERROR ( Stack" then n = n + 1 end
  end
  return n
end

-- The first line where two saves part, with both lines; nil when they are the same bytes.
-- The first line where two saves part, with both lines and the name of the object whose block holds it; nil when
-- they are the same bytes.
local function FirstDifference(a, b)
  if a == b then return nil end
  local iLine, iAt, sObject = 1, 1, "?"
  while true do
    local ea, eb = a:find("\n", iAt, true), b:find("\n", iAt, true)
    local la, lb = a:sub(iAt, (ea or #a + 1) - 1), b:sub(iAt, (eb or #b + 1) - 1)
    if la ~= lb or not ea or not eb then
      return ("line %d (in %s): %q became %q"):format(iLine, sObject, la:sub(1, 120), lb:sub(1, 120))
    end
    sObject = la:match("^name = \"(.*)\",$") or sObject
    iLine, iAt = iLine + 1, ea + 1
  end
end

-- A save without what starts again rather than comes back when a village is continued: a villager's animation,
-- which her mind chooses anew as she is made, and the information panel's message, which slides in again (the
-- saved-village acceptance test leaves out the same two); and where a walk goes, which only a walk the villager's
-- mind made writes (one it deletes when done), while every saved walk comes back as a script's walk, kept when done.
local function WithoutWhatStartsAgain(sSave)
  local kept = {}
  for sLine in (sSave .. "\n"):gmatch("([^\n]*)\n") do
    if sLine == "InformationWindows" then break end
    if sLine:sub(1, 19) ~= "currentanimation = " and sLine:sub(1, 11) ~= "location = " then kept[#kept + 1] = sLine end
  end
  return table.concat(kept, "\n")
end

-- The quest elements a save leaves with their completion waiting to be seen.
local function CountPendingCompletions(sSave)
  local _, iCount = sSave:gsub("\ntobecompleted = true,", "")
  return iCount
end

if Scenario.run > 1 then
  -- The program started again over the grown village's save: how long it takes to its menu.
  Scenario.Steps{
    function()
      if Scenario.TopLayout() ~= kMenuLayout then return false end
      Report("start-up to the menu over the grown village: %.0f ms (goal <= 300 ms)", Scenario.StartUpTime())
      assert(Scenario.IsShown("play"), "the menu offers no Continue over the soak's save")
      return true
    end,
  }
  return
end

-- What the soak has seen.
local soak = {
  frames = {},        -- real milliseconds of each frame of the village, the driver's own time left out
  saves = 0,          -- leaves for the menu that wrote the village
  checked = 0,        -- saves loaded and saved again at once
  not_bytes = 0,      -- those that did not give the same bytes back
  different = {},     -- those that differ beyond what starts again
  completing = 0,     -- those in which the read completed a quest element waiting to be seen: not compared
  loads = 0,
  load_ms = {},       -- real time from Continue to the village playing again
  save_ms = {},       -- real time of the save of a village just continued
  aways = 0,
  away_hours = 0,
  stuck = {},         -- "name at minute m" for each villager seen stuck
  rss_first = nil, rss_last = 0, rss_peak = 0,
  actions = { drag = 0, button = 0, escape = 0, click = 0, scroll = 0 },
  slowest = {},       -- the five slowest frames of play: {ms, what the player did last, the game minute}
}
local sLastAction = ""
local tStateFrames = {}     -- frames spent in each of the driver's states
local sTraced = ""

-- Keeps the five slowest frames, with what came just before each.
local function NoteFrame(fMs)
  local slow = soak.slowest
  if #slow == 5 and fMs <= slow[5].ms then return end
  slow[#slow + 1] = { ms = fMs, what = sLastAction, minute = Scenario.PlayTime() / 60000 }
  table.sort(slow, function(a, b) return a.ms > b.ms end)
  slow[6] = nil
end

local state = "start"
local newGame = Scenario.NewGame()
local fDriverEnd            -- the real time the driver's last call ended
local iWaited = 0           -- frames the current state has waited
local iHeld = 0             -- frames a window has held the game
local hand, iHandFrames     -- a villager being carried
local iNextAction = 0       -- the frame of the next random action
local fNextSave = SAVE_EVERY
local sLeft                 -- the save written by the last leave
local bCheck, bSavedOnLoad  -- whether this continue's save is compared, and whether it was
local fContinueAt
local watch = {}            -- each villager's place and running intention, and the game time since it changed
local iCycle = 0

-- The village is on screen and its game runs (a window of the game over it or not).
local function Playing()
  return Scenario.GameState() ~= nil and Scenario.LoadingStep() == 0
end

-- What the player can reach on the screen: a point over the world, above the HUD.
local function WorldPoint() return Dice(1000) + 10, Dice(560) + 20 end

local function OnScreen(x, y) return x and x > 20 and x < 1004 and y > 30 and y < 580 end

-- Something in the world to drop a villager on: a source, a building, a decor object, or a bare spot.
local function DropTarget()
  local drawn = Scenario.DrawOrder()
  for _ = 1, 8 do
    local o = Pick(drawn)
    if o then
      local x, y = Scenario.ScreenPoint(o.name)
      local p = Scenario.Picture(o.name)
      if OnScreen(x, y) and p and p.class ~= "Character" then
        return function() return Scenario.ScreenPoint(o.name) end
      end
    end
  end
  local x, y = WorldPoint()
  return function() return x, y end
end

local function StartDrag()
  local candidates = {}
  for _, sName in ipairs(Scenario.Villagers()) do
    local t = Scenario.Villager(sName)
    local x, y = Scenario.ScreenPoint(sName)
    if t and t.pickable and OnScreen(x, y) then candidates[#candidates + 1] = sName end
  end
  local sName = Pick(candidates)
  if not sName then return false end
  hand = Scenario.Hand(sName, DropTarget())
  hand.anyone = true
  iHandFrames = 0
  sLastAction = "a drag of " .. sName
  soak.actions.drag = soak.actions.drag + 1
  return true
end

-- Buttons no player of a soak presses: they end the program.
local function Allowed(sName) return not sName:find("quit", 1, true) end
-- Where the random player keeps its hands off: the menu is the soak's own way (it leaves and continues), and the
-- question before the program ends has only the ending to offer.
local kNotPlayed = { [kMenuLayout] = true, ["scripts/quitverify.lua"] = true }

local function ClickAButton()
  local buttons = {}
  for _, sName in ipairs(Scenario.Buttons()) do
    if Allowed(sName) then buttons[#buttons + 1] = sName end
  end
  local sName = Pick(buttons)
  if sName and Scenario.Click(sName) then
    soak.actions.button = soak.actions.button + 1
    sLastAction = "a click on " .. sName .. " over " .. Scenario.TopLayout()
    return true
  end
  return false
end

local function RandomAction()
  if kNotPlayed[Scenario.TopLayout()] then return end
  local r = Dice(100)
  local bOnTheVillage = Scenario.TopLayout() == kGameLayout
  if r <= 30 and bOnTheVillage and StartDrag() then return end
  -- Over a window, a point of the screen is one of its buttons or nothing: its buttons are clicked by name
  -- (a point could be the button that ends the program).
  if (r <= 65 or (r > 73 and not bOnTheVillage)) and ClickAButton() then return end
  if r <= 73 or not bOnTheVillage then
    Scenario.Key("escape")
    soak.actions.escape = soak.actions.escape + 1
    sLastAction = "Escape over " .. Scenario.TopLayout()
  elseif r <= 90 then
    local x, y = WorldPoint()
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("up", x, y)
    soak.actions.click = soak.actions.click + 1
    sLastAction = ("a click at %d, %d"):format(x, y)
  else
    -- The map dragged by its ground.
    local x, y = WorldPoint()
    Scenario.Mouse("move", x, y)
    Scenario.Mouse("down", x, y)
    Scenario.Mouse("move", x + Dice(300) - 150, y + Dice(200) - 100)
    Scenario.Mouse("up", x + Dice(300) - 150, y + Dice(200) - 100)
    soak.actions.scroll = soak.actions.scroll + 1
    sLastAction = "a drag of the map"
  end
end

-- Stuck: with a job, not carried, not waiting at it, the same place and running intention for STUCK_AFTER.
local function WatchVillagers(fTime)
  for _, sName in ipairs(Scenario.Villagers()) do
    local t = Scenario.Villager(sName)
    if t and t.job then
      local bJob = t.job ~= "" or t.job_to_load ~= ""
      local w = watch[sName]
      if not w or not bJob or t.carried or t.standby or math.abs(w.x - t.x) > 0.5 or math.abs(w.y - t.y) > 0.5
          or w.doing ~= t.doing_id then
        watch[sName] = { x = t.x, y = t.y, doing = t.doing_id, since = fTime }
      elseif fTime - w.since >= STUCK_AFTER and not w.told then
        w.told = true
        soak.stuck[#soak.stuck + 1] = ("%s at minute %.0f (job %s, doing %s)"):format(sName, fTime / 60000, t.job,
                                                                                       t.doing)
        Report("stuck: %s", soak.stuck[#soak.stuck])
      end
    end
  end
end

local function SampleMemory(fTime)
  local kb = Scenario.Memory()
  soak.rss_last = kb
  if fTime >= TEN_MINUTES or MINUTES * 60000 < TEN_MINUTES then
    soak.rss_first = soak.rss_first or kb
    soak.rss_peak = math.max(soak.rss_peak, kb)
  end
end

local function FinalReport()
  local fTime = Scenario.PlayTime()
  local f = soak.frames
  Report("game time %.1f min over %d frames of play; seed %d", fTime / 60000, #f, SEED)
  local states = {}
  for sState in pairs(tStateFrames) do states[#states + 1] = sState end
  table.sort(states)
  for _, sState in ipairs(states) do Report("  frames spent %s: %d", sState, tStateFrames[sState]) end
  Report("input: %d drags, %d button clicks, %d Escapes, %d clicks, %d map drags", soak.actions.drag,
         soak.actions.button, soak.actions.escape, soak.actions.click, soak.actions.scroll)
  Report("saves %d, loads %d (%d after a time away, %.0f h in all); saves loaded and saved again %d: not the same"
         .. " bytes %d, different beyond what starts again %d; a completion seen as read back, not compared %d",
         soak.saves, soak.loads, soak.aways, soak.away_hours, soak.checked, soak.not_bytes, #soak.different,
         soak.completing)
  for _, s in ipairs(soak.different) do Report("  not the same: %s", s) end
  Report("ERROR lines in the log: %d", ErrorLines(Scenario.Log()))
  Report("stuck villagers: %d", #soak.stuck)
  Report("RSS first (minute 10) %.0f KB, last %.0f KB, peak %.0f KB: peak %.1f %% over the end (goal <= 10 %%)",
         soak.rss_first or 0, soak.rss_last, soak.rss_peak,
         soak.rss_last > 0 and (soak.rss_peak / soak.rss_last - 1) * 100 or 0)
  Report("frame of play: p50 %.3f ms, p99 %.3f ms, max %.3f ms (budget %.1f ms); %d frames over budget",
         Median(f), Percentile(f, 0.99), Max(f), kFrameBudget,
         (function() local n = 0 for _, v in ipairs(f) do if v > kFrameBudget then n = n + 1 end end return n end)())
  for _, slow in ipairs(soak.slowest) do
    Report("  slow frame %.3f ms at minute %.1f, after %s", slow.ms, slow.minute, slow.what)
  end
  Report("save of the grown village: median %.2f ms, max %.2f ms (goal <= 5 ms)", Median(soak.save_ms),
         Max(soak.save_ms))
  Report("load (Continue to playing): median %.1f ms, max %.1f ms (goal <= 500 ms)", Median(soak.load_ms),
         Max(soak.load_ms))
  Report("start-up to the first menu (fresh folder): %.0f ms (goal <= 300 ms)", Scenario.StartUpTime())
  local bFlat = soak.rss_last == 0 or soak.rss_peak <= soak.rss_last * 1.1
  return #soak.different == 0 and #soak.stuck == 0 and bFlat
end

-- The game's speed raised to the fastest through the HUD's speed window: its button, the fastest speed, OK, a
-- few frames between each (the window takes no click while it opens).
local function SpeedSteps()
  local stage, iFrames = 0, 0
  return function()
    iFrames = iFrames + 1
    local sTop = Scenario.TopLayout()
    if stage == 0 then
      if sTop ~= kGameLayout then return false end
      if not Scenario.Click("vitesse") then return true end
      stage, iFrames = 1, 0
    elseif iFrames < 15 then
      return false
    elseif sTop ~= "scripts/speed.lua" then
      return sTop == kGameLayout or stage == 1
    elseif stage == 1 then
      if Scenario.Click("button4") then stage, iFrames = 2, 0 end
    elseif stage == 2 then
      if Scenario.Click("ok") then stage, iFrames = 1, 0 end
    end
    return false
  end
end
local speed

local states = {}

function states.start(frame)
  if frame == 1 then
    Scenario.SetCalendar(kDay)
    Scenario.Seed(SEED)
  end
  if newGame(frame) then
    speed = SpeedSteps()
    return "speed"
  end
end

function states.speed()
  if speed() then return "play" end
  iWaited = iWaited + 1
  if iWaited > 200 then
    -- Something held the speed window back (a dialog over the game): let the random player clear it.
    RandomAction()
    iWaited = 0
  end
end

function states.play(frame)
  local fTime = Scenario.PlayTime()
  if frame % 30 == 0 then WatchVillagers(fTime) end
  if frame % 120 == 0 then SampleMemory(fTime) end
  if fTime >= MINUTES * 60000 then
    SampleMemory(fTime)
    return "finish"
  end
  local sTop = Scenario.TopLayout()
  if sTop == kMenuLayout then
    -- The player went back to the menu: the village was saved.
    return "on_menu"
  end
  if hand then
    iHandFrames = iHandFrames + 1
    if hand.Frame() or iHandFrames > 120 or not Scenario.Villager(hand.villager) then
      if iHandFrames > 120 then Scenario.Mouse("up", WorldPoint()) end
      hand = nil
    end
    return
  end
  if fTime >= fNextSave and Scenario.GameState() then return "leave" end
  -- A window that holds the game too long: Escape, then a way out.
  if sTop ~= kGameLayout then
    iHeld = iHeld + 1
    if iHeld == HELD_ESCAPE then Scenario.Key("escape") end
    if iHeld >= HELD_WAY_OUT and iHeld % 20 == 0 then
      for _, sName in ipairs{ "ok", "close", "cancel", "resume", "back", "next", "skip" } do
        if Scenario.Click(sName) then break end
      end
    end
  else
    iHeld = 0
  end
  if frame >= iNextAction then
    RandomAction()
    iNextAction = frame + 5 + Dice(40)
  end
end

-- Back to the menu through Escape's question, closing what is open first.
function states.leave()
  local sTop = Scenario.TopLayout()
  iWaited = iWaited + 1
  if sTop == kMenuLayout then return "on_menu" end
  if sTop == "scripts/quitverify.lua" then
    Scenario.Click("no")
  elseif sTop == "scripts/quitgame.lua" then
    Scenario.Click("menu")
  elseif iWaited % 10 == 0 then
    if sTop == kGameLayout then
      Scenario.Key("escape")
    elseif not Scenario.Click("ok") and not Scenario.Click("close") and not Scenario.Click("cancel") then
      Scenario.Key("escape")
    end
  end
  if iWaited % 200 == 0 then ClickAButton() end
end

function states.on_menu()
  if Scenario.TopLayout() ~= kMenuLayout then return end
  if hand then
    Scenario.Mouse("up", 0, 0)
    hand = nil
  end
  sLeft = Scenario.ReadSave()
  assert(sLeft, "back on the menu without a save")
  soak.saves = soak.saves + 1
  iCycle = iCycle + 1
  bCheck = iCycle % AWAY_EVERY ~= 0
  bSavedOnLoad = false
  if not bCheck then
    local iHours = Dice(30)
    Scenario.ShiftCalendar(iHours * 3600)
    soak.aways = soak.aways + 1
    soak.away_hours = soak.away_hours + iHours
  end
  return "continue"
end

function states.continue()
  if Scenario.TopLayout() == kMenuLayout and Scenario.Click("play") then
    fContinueAt = Scenario.WallClock()
    return "loading"
  end
  iWaited = iWaited + 1
  assert(iWaited < 600, "Continue is not offered on the menu")
end

function states.loading()
  assert(not Scenario.GameWindowError(), "the continued village stopped on an error")
  -- Loaded, before its first frame has moved anything: saved again, it must give the same bytes.
  if bCheck and not bSavedOnLoad and Scenario.LoadingStep() == 1 then
    bSavedOnLoad = true
    local t0 = Scenario.WallClock()
    assert(SendMessage("save"), "nobody took the save message")
    soak.save_ms[#soak.save_ms + 1] = Scenario.WallClock() - t0
    soak.checked = soak.checked + 1
    local sAgain = Scenario.ReadSave() or ""
    if sAgain ~= sLeft then soak.not_bytes = soak.not_bytes + 1 end
    -- A quest element whose completion waited to be seen, and is seen in the saved view, is completed as its
    -- village is read back: the element, its users and the quest rightly change. Only such a save is not compared.
    local bCompleted = CountPendingCompletions(sAgain) < CountPendingCompletions(sLeft)
    if bCompleted then soak.completing = soak.completing + 1 end
    local sDifference = not bCompleted
                        and FirstDifference(WithoutWhatStartsAgain(sLeft), WithoutWhatStartsAgain(sAgain))
    if sDifference then
      soak.different[#soak.different + 1] = ("save %d, %s"):format(soak.saves, sDifference)
      Report("the save %d continued and saved again is not the same: %s", soak.saves, sDifference)
    end
  end
  if Scenario.GameState() and Scenario.LoadingStep() == 0 then
    soak.loads = soak.loads + 1
    sLastAction = "the continue"
    soak.load_ms[#soak.load_ms + 1] = Scenario.WallClock() - fContinueAt
    local fTime = Scenario.PlayTime()
    fNextSave = fTime + SAVE_EVERY
    watch = {}
    if soak.loads % 4 == 0 then
      Report("minute %.0f: %d saves, %d loads, RSS %.0f KB", fTime / 60000, soak.saves, soak.loads,
             Scenario.Memory())
    end
    -- The random player may have slowed the game down: the fastest speed again.
    speed = SpeedSteps()
    return "speed"
  end
end

function states.finish()
  local bGood = FinalReport()
  assert(bGood, "the soak found faults (above)")
  -- Leaves for the menu (a last save), then the program again over the grown village for its start-up time.
  return "last_leave"
end

function states.last_leave()
  if Scenario.TopLayout() == kMenuLayout then
    Scenario.Restart()
    return "done"
  end
  return states.leave()
end

function states.done() end

function Scenario.OnFrame(frame)
  local fStart = Scenario.WallClock()
  tStateFrames[state] = (tStateFrames[state] or 0) + 1
  -- The frame just played, without the driver's own time: counted while the village plays.
  if fDriverEnd and state == "play" and Playing() then
    soak.frames[#soak.frames + 1] = fStart - fDriverEnd
    NoteFrame(fStart - fDriverEnd)
  end
  -- Whatever the player did, a village left for the menu is the soak's leave: it continues from there.
  local sNext
  if (state == "play" or state == "speed" or state == "leave") and Scenario.TopLayout() == kMenuLayout then
    sNext = "on_menu"
  else
    sNext = states[state](frame)
  end
  if sNext and sNext ~= state then
    if TRACE then Report("frame %d, minute %.2f: %s", frame, Scenario.PlayTime() / 60000, sNext) end
    state = sNext
    iWaited = 0
  end
  if TRACE and sLastAction ~= sTraced then
    sTraced = sLastAction
    Report("frame %d: %s", frame, sLastAction)
  end
  fDriverEnd = Scenario.WallClock()
end
