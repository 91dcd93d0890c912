-- What the villagers show of themselves on their own: the sparkle over a job a villager looks over while it waits
-- for helpers, and the music it plays at a spirit. The game calls these with the villager's name as those actions
-- start, end or resume after loading; each answers true (a sound or an effect that cannot start is reported by
-- the function that starts it, and the villager goes on all the same).

local INSPECT_FX = "fx/fx_inspect.lua"
local LAYER_AIR = 3

function PlayInspectFX(sName)
  PlayFX(LAYER_AIR, INSPECT_FX, sName, 0, -70)
  return true
end

-- The look may end without its glints: a game saved before they came back on loading resumes it without them.
function KillInspectFX(sName)
  if IsFXPlaying(LAYER_AIR, INSPECT_FX, sName) then KillFX(LAYER_AIR, INSPECT_FX, sName) end
  return true
end

-- The music starts as the villager starts playing and again as a saved game resumes it; the first step of a
-- playing villager runs both, so each one starts the music afresh rather than adding a second one.
local function StartMusic(sName)
  KillCharacterMusic(sName)
  PlayCharacterMusic(sName)
  return true
end

PlayMusicSound = StartMusic
F_play_music_begin = StartMusic

function F_play_music_stop(sName)
  KillCharacterMusic(sName)
  return true
end
