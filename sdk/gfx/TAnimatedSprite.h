#ifndef SDK_GFX_TANIMATEDSPRITE_H
#define SDK_GFX_TANIMATEDSPRITE_H

#include <cstdint>
#include <memory>

#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TSprite.h"

class TScript;
struct lua_State;

// A sprite that shows one frame of an animated texture at a time, chosen by an animation script with globals of
// its own: every sprite's script runs in the one state of the animation scripts (a TScriptPool), so that a crowd
// of sprites costs a thread and a table each, while no script sees another's globals, each has its own memory cap,
// and an error stops only the script that made it. The script has:
//   SetFrame(i)      show frame i (0-based; clamped to the texture's frames)
//   GetFrame()       the frame shown
//   GetNumFrames()   the texture's frame count
//   Wait(ms)         suspend the script for ms milliseconds of the sprite's clock (at least 1)
//   PlayFrames(first, last [, step [, passes]])
//                    show the frames first, first + step, ... while they do not pass last (Lua's numeric for; step 1
//                    unless given, never 0), each for "gDelay" milliseconds, passes times over (1 unless given, 0 for
//                    ever), then return: the loop of SetFrame and Wait(gDelay), stepped by the sprite itself, so that
//                    a crowd of animations neither wakes a script nor reads one at every frame. The delay is read as
//                    the run starts and taken again from every SetDelay, the one way the program changes it
// and the global "gNbFrames" (the texture's frame count unless the owner sets another). Play(name) runs the
// global function name on the sprite's coroutine (one for the sprite's life, started over at every Play); the
// sprite's clock advances only while it plays and is not paused.
// Every sprite is advanced by the platform's frame pump with the time that passed (AdvanceAll).
class TAnimatedSprite : public TSprite {
 public:
  static const TTypeMarker kType;

  static std::shared_ptr<TAnimatedSprite> Create(int iLayer = 0);

  explicit TAnimatedSprite(int iLayer);
  ~TAnimatedSprite() override;

  const char* GetTypeName() const override { return "TAnimatedSprite"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override {
    return pMarker == &kType || TSprite::IsKindOf(pMarker);
  }

  using TSprite::SetTexture;
  // Shows the texture from its first frame; playback stops. "gNbFrames" becomes its frame count.
  void SetTexture(std::shared_ptr<TAnimatedTexture> pTexture);
  const std::shared_ptr<TAnimatedTexture>& GetAnimatedTexture() const { return m_pAnimTexture; }

  // The sprite's script: its globals are the sprite's alone.
  TScript* GetScript() { return m_pScript.get(); }
  // Stops playback and runs the texture's own animation script in the sprite's globals (it sets "gDelay" and
  // defines "DoAnim"). Globals the owner put there stay. False when there is no texture or the script failed.
  bool NewScript();

  // Starts the script function as a new coroutine, at once (the first frame is shown by this call). False when
  // the function does not exist or fails before its first Wait.
  bool Play(const str& sFunction);
  void Pause(bool bPause, int iChannel = -1);
  void Stop(int iChannel = -1);
  bool IsPlaying(int iChannel = -1) const { return m_bPlaying; }
  bool IsPaused() const { return m_bPaused; }

  // Sets "gDelay", the milliseconds a frame of the animation scripts lasts; a run of PlayFrames takes it from its
  // next frame on, as a loop that reads gDelay before every frame does.
  void SetDelay(double fMs);

  int GetNumFrames() const { return m_pAnimTexture ? m_pAnimTexture->GetNumFrames() : 0; }
  int GetCurrentFrame() const { return m_iFrame; }
  void SetCurrentFrame(int iFrame);

  // Moves the sprite's clock on and lets the script run up to it.
  void Advance(uint32_t uMs);
  static void AdvanceAll(uint32_t uMs);

 protected:
  bool GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const override;

 private:
  static constexpr int kNoThread = -2;

  static int LuaSetFrame(lua_State* L);
  static int LuaGetFrame(lua_State* L);
  static int LuaGetNumFrames(lua_State* L);
  static int LuaWait(lua_State* L);
  static int LuaPlayFrames(lua_State* L);
  static TAnimatedSprite* Self(lua_State* L);
  // The sprite whose playing animation's coroutine calls sFunction; raises a script error for any other caller.
  static TAnimatedSprite* PlayingSelf(lua_State* L, const char* sFunction);

  void RegisterFunctions();
  // Runs the coroutine until it waits or ends, or shows the next frame of its run of frames.
  void Resume();
  // Shows the run's next frame and plans the wake after it; false once the run is over.
  bool StepFrameRun();

  std::unique_ptr<TScript> m_pScript;
  std::shared_ptr<TAnimatedTexture> m_pAnimTexture;
  int m_iFrame = 0;
  // The sprite's coroutine, made at its first Play and started over by every Play after (an animation start
  // makes no new one), kept by the registry until the sprite goes.
  int m_iThreadRef = kNoThread;
  lua_State* m_pThread = nullptr;
  // A coroutine replaced while its own step ran, let go once the step is over.
  int m_iRetiredThreadRef = kNoThread;
  // The memory account of the sprite's script, which its steps run under.
  uint32_t m_uAccount = 0;
  bool m_bPlaying = false;
  bool m_bResuming = false;
  bool m_bPaused = false;
  bool m_bFailed = false;
  uint64_t m_uClock = 0;
  uint64_t m_uWakeAt = 0;
  // The frames PlayFrames handed over, while the script waits for their end. Wide enough that a step past the
  // int range cannot wrap.
  struct FrameRun {
    long long m_iFirst = 0, m_iLast = 0, m_iStep = 1, m_iAt = 0;
    long long m_iPassesLeft = 0;  // 0: for ever
    uint64_t m_uDelay = 1;        // milliseconds a frame
    bool m_bActive = false;
  };
  FrameRun m_Run;
};

using TAnimatedSpriteRef = std::shared_ptr<TAnimatedSprite>;

#endif // SDK_GFX_TANIMATEDSPRITE_H
