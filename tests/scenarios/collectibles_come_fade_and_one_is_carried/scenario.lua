-- The sample village's collectibles after "New game", collections switched on by the level's script function;
-- minutes of game time go by. Each piece stays hidden at least its shortest delay, appears at one of its spawn
-- points with its sparkle, within the game's limits (never two of one collection, never more than the level's
-- maximum), lies there its lifetime, fades out and hides with its sparkle gone. The player drops a villager on the
-- first piece that appears: she picks it up, carries it where its collection is kept and hands it over, and its
-- picture appears there.
Scenario.max_frames = 32000
local SPARKLE = "fx/fx_boutique_5.lua"
local iStart, iPlayStart
-- What each piece did, as seen from frame to frame; a piece carried or fetched by the dog is "touched": its
-- lifetime is not its own.
local tPieces = {}
local tFaults = {}
local iShown, iHiddenAfterFade = 0, 0
-- The drop: the hand, the villager, the piece; what was seen at the drop and at the hand-over.
local hand, sCarrier, tDroppedOn, iDropFrame, iDeliveredFrame
local tAtDrop, tAtHandOver, bPutAway = {}, {}, false

local function Fault(sWhat)
  if #tFaults < 20 then table.insert(tFaults, sWhat) end
end
local function Sparkles(sName) return IsFXPlaying(3, SPARKLE, sName) end
local function IsOneOf(x, y, tPoints)
  for _, p in ipairs(tPoints) do
    if math.abs(p.x - x) < 1 and math.abs(p.y - y) < 1 then return true end
  end
  return false
end
-- A villager with nothing to do, or nil.
local function IdleVillager()
  for _, sName in ipairs(Scenario.Villagers()) do
    local t = Scenario.Villager(sName)
    if t.job == "" and t.pickable and t.holds == "" then return sName end
  end
end

-- Each piece, this frame: its coming, its fading and its going checked against its rules.
local function WatchPieces(tAll, iNow)
  local iVisible = 0
  for _, t in ipairs(tAll) do
    local piece = tPieces[t.name] or {}
    tPieces[t.name] = piece
    local tPicture = Scenario.Picture(t.name)
    piece.touched = piece.touched or t.taken or t.fetched
    if t.counted then iVisible = iVisible + 1 end
    if t.visible and not piece.visible then
      iShown = iShown + 1
      piece.shownAt, piece.lifetime = iNow, t.lifetime
      local sWhen = ("%s shown at %d ms"):format(t.name, iNow - iStart)
      -- Not before its shortest delay, for a lifetime from its range, at one of its spawn points, sparkling.
      if iNow - iStart + 50 < t.delay_min * 1000 then Fault(sWhen .. ": too soon") end
      if t.lifetime < t.lifetime_min or t.lifetime > t.lifetime_max then
        Fault(sWhen .. (": lifetime %g"):format(t.lifetime))
      end
      if not IsOneOf(t.x, t.y, t.spawn_points) then Fault(sWhen .. (": at %g, %g"):format(t.x, t.y)) end
      if not Sparkles(t.name) then Fault(sWhen .. ": without its sparkle") end
      for _, tOther in ipairs(tAll) do
        if tOther.name ~= t.name and tOther.visible and tOther.type == t.type then
          Fault(sWhen .. ": beside " .. tOther.name .. " of its collection")
        end
      end
    end
    if t.fading and not piece.fading then
      piece.fadeAt = iNow
      -- Its lifetime over (a frame of the game at most later), unless it was carried or fetched.
      local fLay = (iNow - piece.shownAt) / 1000
      if not piece.touched and (fLay < piece.lifetime or fLay > piece.lifetime + 0.1) then
        Fault(("%s faded after %g s of a lifetime of %g s"):format(t.name, fLay, piece.lifetime))
      end
    end
    if t.fading and tPicture.alpha and tPicture.alpha >= 1 and iNow > piece.fadeAt + 100 then
      Fault(t.name .. " fades without growing transparent")
    end
    if not t.visible and piece.visible and piece.fading then
      iHiddenAfterFade = iHiddenAfterFade + 1
      local fFade = (iNow - piece.fadeAt) / 1000
      if fFade < G_collection_object_fade_time or fFade > G_collection_object_fade_time + 0.1 then
        Fault(("%s faded for %g s"):format(t.name, fFade))
      end
      if Sparkles(t.name) then Fault(t.name .. " hid with its sparkle on") end
      if tPicture.alpha and tPicture.alpha ~= 1 then Fault(t.name .. " hid still transparent") end
    end
    piece.visible, piece.fading = t.visible, t.fading
  end
  if iVisible > G_max_collection_objects then Fault(("%d pieces shown at %d ms"):format(iVisible, iNow - iStart)) end
end

-- The first piece shown with time left to reach it is the one the player drops a villager on: the villager in
-- view; lifted, the view goes to the piece (as the player scrolls there) and she is let go over it.
local function ChoosePiece(tAll)
  for _, t in ipairs(tAll) do
    if t.visible and not t.fading and not t.taken and t.time_left > 20 then
      local sIdle = IdleVillager()
      if sIdle then
        sCarrier, tDroppedOn = sIdle, t
        local tIdle = Scenario.Villager(sIdle)
        ViewPoint(tIdle.x, tIdle.y)
        hand = Scenario.Hand(sIdle, function()
          ViewPoint(Scenario.Object(t.name))
          return Scenario.ScreenPoint(t.name)
        end)
        -- The villagers of the green stand close together: whichever the hand takes up.
        hand.anyone = true
        return
      end
    end
  end
end

local function Piece(sName)
  for _, t in ipairs(Scenario.Collectibles()) do
    if t.name == sName then return t end
  end
end

Scenario.Steps{
  function()
    -- The same run every time: the game's draws from a fixed seed.
    Scenario.Seed(20261215)
    return true
  end,
  Scenario.NewGame(),
  function(frame)
    iPlayStart, iStart = frame, Scenario.Clock()
    SetCollectionEnabled(true)
    -- Nobody breaks off an errand for a meal.
    for _, sName in ipairs(Scenario.Villagers()) do GainOneCharacterHunger(sName, 100) end
    return true
  end,
  function(frame)
    local iNow, tAll = Scenario.Clock(), Scenario.Collectibles()
    WatchPieces(tAll, iNow)
    if not hand and not tDroppedOn then ChoosePiece(tAll) end
    if hand and not iDropFrame then
      if hand.tries > 3 then
        -- Someone keeps standing in front of her: another villager, for another piece, later.
        hand, sCarrier, tDroppedOn = nil, nil, nil
      elseif hand.Frame() then
        -- Dropped on the piece, the villager picks it up and takes its job: bringing it where its collection is
        -- kept.
        iDropFrame, sCarrier = frame, hand.villager
        local t, tPiece = Scenario.Villager(sCarrier), Piece(tDroppedOn.name)
        assert(hand.lifted, sCarrier .. " was not lifted")
        assert(tPiece.taken, tPiece.name .. " was not taken")
        assert(t.holds == tPiece.name, sCarrier .. " carries '" .. t.holds .. "', not " .. tPiece.name)
        assert(t.job_target == tPiece.job_target, ("her job works on '%s', not '%s'"):format(t.job_target,
                                                                                                tPiece.job_target))
        tAtDrop.deposit_x, tAtDrop.deposit_y = t.deposit_x or -10000, t.deposit_y or -10000
        local tShown = Scenario.Picture(tPiece.shown_after)
        assert(tShown and tShown.class == "Static", "no still picture named '" .. tPiece.shown_after .. "'")
        assert(not tShown.visible, tPiece.shown_after .. " was shown before the hand-over")
      end
    elseif iDropFrame and not iDeliveredFrame and Scenario.Villager(sCarrier).holds ~= tDroppedOn.name then
      -- Handed over at the errand's end.
      iDeliveredFrame = frame
      local t, tPiece = Scenario.Villager(sCarrier), Piece(tDroppedOn.name)
      local sX, sY = Scenario.Object(tPiece.shown_after)
      tAtHandOver = { x = t.x, y = t.y, piece = tPiece, shown = Scenario.Picture(tPiece.shown_after), shown_x = sX,
                      shown_y = sY, piece_picture = Scenario.Picture(tPiece.name),
                      recorded = IsCollectionObjectVisible(tPiece.name, "yes") == "yes",
                      text = ("%s at %g, %g doing '%s' (hunger %g), %d frames after the drop"):format(
                        sCarrier, t.x, t.y, t.doing, t.hunger, frame - iDropFrame) }
    elseif iDeliveredFrame and frame == iDeliveredFrame + 10 then
      bPutAway = not Scenario.Picture(tDroppedOn.name).visible and not Sparkles(tDroppedOn.name)
    end
    local bDropSeen = iDeliveredFrame and frame > iDeliveredFrame + 10
    return (bDropSeen and iHiddenAfterFade >= 1) or frame - iPlayStart > 30000
  end,
  function()
    assert(#tFaults == 0, tFaults[1])
    assert(iShown >= 2, iShown .. " pieces shown")
    assert(iHiddenAfterFade >= 1, "no piece faded out")
    assert(iDropFrame, "no piece was shown to drop a villager on")
    -- There (the curio shelf, the stone circle) she hands it over: counted as taken once more, recorded as
    -- collected, no longer carried, put away.
    assert(iDeliveredFrame, "the piece was never handed over")
    local h = tAtHandOver
    assert(math.abs(h.x - tAtDrop.deposit_x) <= 10 and math.abs(h.y - tAtDrop.deposit_y) <= 10,
           ("handed over away from the deposit point %g, %g: %s"):format(tAtDrop.deposit_x, tAtDrop.deposit_y,
                                                                          h.text))
    assert(h.piece.times_taken == 2, "taken " .. h.piece.times_taken .. " times")
    assert(h.recorded, "the piece is not recorded as collected")
    assert(not h.piece.taken, "the piece is still taken")
    assert(bPutAway, "the piece was not put away")
    -- Its picture now stands where its collection is kept, beside the deposit point; it was not there before.
    assert(h.shown.visible, "its picture is not shown: " .. h.text)
    local fApart = math.sqrt((h.shown_x - tAtDrop.deposit_x) ^ 2 + (h.shown_y - tAtDrop.deposit_y) ^ 2)
    assert(fApart < 150, ("its picture stands at %g, %g"):format(h.shown_x, h.shown_y))
    assert((h.shown.texture or "") ~= "", "its picture shows no texture")
    assert(h.shown.texture == h.piece_picture.texture,
           ("its picture shows %s, the piece %s"):format(h.shown.texture, tostring(h.piece_picture.texture)))
    return true
  end,
}
