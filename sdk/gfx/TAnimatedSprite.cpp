#include "sdk/gfx/TAnimatedSprite.h"

#include <algorithm>
#include <vector>

#include "sdk/core/TextCut.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaRegister.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/LuaThread.h"
#include "sdk/script/TScript.h"
#include "sdk/script/TScriptPool.h"

const TTypeMarker TAnimatedSprite::kType = {"TAnimatedSprite", &TSprite::kType};

namespace {

// Every live animated sprite, for the frame pump. A sprite that dies while the pump walks the list leaves a
// hole that is swept afterwards.
struct Registry {
  std::vector<TAnimatedSprite*> m_vSprites;
  int m_iWalking = 0;
  bool m_bHoles = false;
};

Registry& Sprites() {
  static Registry s_Registry;
  return s_Registry;
}

// Every sprite's script runs in the animation scripts' one state, in globals of its own. The pool goes once the
// last sprite has gone, whenever that is.
std::shared_ptr<TScriptPool> AnimationScripts() {
  static std::shared_ptr<TScriptPool> s_pPool = TScriptPool::Create();
  return s_pPool;
}

// A script that never waits would otherwise hold the game in one call.
const int kMaxResumesPerAdvance = 10000;

// One step of an animation script (from one Wait to the next) may run this many Lua instructions, and their time
// (docs/script-sandbox.md): a script stuck in a loop without Wait is stopped with an error instead of freezing the
// game, and a pcall in the script that caught the error cannot carry on.
const long long kMaxStepInstructions = 1000000;

// What a wait of fMs milliseconds moves the wake time on by: whole milliseconds, at least one.
uint64_t WaitStep(double fMs) { return fMs >= 1.0 ? static_cast<uint64_t>(std::min(fMs, 1e9)) : 1u; }

// Whether a count from a run's first frame by iStep has gone past iLast, as Lua's numeric for decides.
bool PastLast(long long iAt, long long iLast, long long iStep) { return iStep > 0 ? iAt > iLast : iAt < iLast; }

} // namespace

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int iLayer) { return std::make_shared<TAnimatedSprite>(iLayer); }

TAnimatedSprite::TAnimatedSprite(int iLayer) : TSprite(iLayer, nullptr), m_pScript(AnimationScripts()->NewScript()) {
  RegisterFunctions();
  Sprites().m_vSprites.push_back(this);
}

TAnimatedSprite::~TAnimatedSprite() {
  Stop();
  if (lua_State* L = m_iThreadRef != kNoThread ? m_pScript->GetState() : nullptr) luaL_unref(L, LUA_REGISTRYINDEX, m_iThreadRef);
  Registry& reg = Sprites();
  auto it = std::find(reg.m_vSprites.begin(), reg.m_vSprites.end(), this);
  if (it != reg.m_vSprites.end()) {
    if (reg.m_iWalking > 0) {
      *it = nullptr;
      reg.m_bHoles = true;
    } else {
      reg.m_vSprites.erase(it);
    }
  }
}

void TAnimatedSprite::AdvanceAll(uint32_t uMs) {
  Registry& reg = Sprites();
  ++reg.m_iWalking;
  // Sprites made while walking are appended and get their first advance next time.
  size_t count = reg.m_vSprites.size();
  for (size_t i = 0; i < count; ++i) {
    if (TAnimatedSprite* p = reg.m_vSprites[i]) p->Advance(uMs);
  }
  if (--reg.m_iWalking == 0 && reg.m_bHoles) {
    reg.m_vSprites.erase(std::remove(reg.m_vSprites.begin(), reg.m_vSprites.end(), nullptr), reg.m_vSprites.end());
    reg.m_bHoles = false;
  }
}

TAnimatedSprite* TAnimatedSprite::Self(lua_State* L) {
  return static_cast<TAnimatedSprite*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int TAnimatedSprite::LuaSetFrame(lua_State* L) {
  if (TAnimatedSprite* self = Self(L)) self->SetCurrentFrame(lw::ClampToInt(lw::LuaNumberAt(L, 1, 0)));
  return 0;
}

int TAnimatedSprite::LuaGetFrame(lua_State* L) {
  TAnimatedSprite* self = Self(L);
  lua_pushnumber(L, self ? self->m_iFrame : 0);
  return 1;
}

int TAnimatedSprite::LuaGetNumFrames(lua_State* L) {
  TAnimatedSprite* self = Self(L);
  lua_pushnumber(L, self ? self->GetNumFrames() : 0);
  return 1;
}

TAnimatedSprite* TAnimatedSprite::PlayingSelf(lua_State* L, const char* sFunction) {
  TAnimatedSprite* self = Self(L);
  if (!self || L != self->m_pThread || !self->m_bPlaying) {
    lua_pushfstring(L, "%s may only be called by a playing animation", sFunction);
    lua_error(L);
  }
  return self;
}

int TAnimatedSprite::LuaWait(lua_State* L) {
  TAnimatedSprite* self = PlayingSelf(L, "Wait");
  const uint64_t uStep = WaitStep(lw::LuaNumberAt(L, 1, 0));
  // Lua 5.1 refuses to suspend a call made through pcall, by an error raised in lua_yield: the wait is taken only
  // once the yield was, or a caught refusal would leave the sprite waiting for nothing.
  const int iYield = lua_yield(L, 0);
  // From the planned wake time, not from now, so frame times do not drift with the frame rate.
  self->m_uWakeAt += uStep;
  return iYield;
}

int TAnimatedSprite::LuaPlayFrames(lua_State* L) {
  TAnimatedSprite* self = PlayingSelf(L, "PlayFrames");
  const long long iFirst = lw::ClampToInt(luaL_checknumber(L, 1));
  const long long iLast = lw::ClampToInt(luaL_checknumber(L, 2));
  const long long iStep = lw::ClampToInt(luaL_optnumber(L, 3, 1));
  const long long iPasses = lw::ClampToInt(luaL_optnumber(L, 4, 1));
  if (iStep == 0) return luaL_error(L, "PlayFrames: the step must not be 0");
  if (iPasses < 0) return luaL_error(L, "PlayFrames: passes must be 1 or more, or 0 for ever");
  // No frame between first and last, as a for loop that never runs: the script goes on at once.
  if (PastLast(iFirst, iLast, iStep)) return 0;
  // Read as the script's own "Wait(gDelay)" would, its errors the script's. While the run lasts the script waits
  // and cannot change it: only the program can, through SetDelay.
  lua_getfield(L, LUA_GLOBALSINDEX, "gDelay");
  const uint64_t uDelay = WaitStep(lw::LuaNumberAt(L, -1, 0));
  // Taken only once the yield was, as Wait's: a call through pcall, which cannot suspend, leaves no run behind.
  const int iYield = lua_yield(L, 0);
  self->m_Run = FrameRun{iFirst, iLast, iStep, iFirst, iPasses, uDelay, true};
  self->SetCurrentFrame(static_cast<int>(iFirst));
  self->m_uWakeAt += uDelay;
  return iYield;
}

bool TAnimatedSprite::StepFrameRun() {
  FrameRun& run = m_Run;
  run.m_iAt += run.m_iStep;
  if (PastLast(run.m_iAt, run.m_iLast, run.m_iStep)) {
    if (run.m_iPassesLeft != 0 && --run.m_iPassesLeft == 0) {
      run.m_bActive = false;
      return false;
    }
    run.m_iAt = run.m_iFirst;
  }
  SetCurrentFrame(static_cast<int>(run.m_iAt));
  m_uWakeAt += run.m_uDelay;
  return true;
}

void TAnimatedSprite::SetDelay(double fMs) {
  m_pScript->SetGlobalNumber("gDelay", fMs);
  m_Run.m_uDelay = WaitStep(fMs);
}

void TAnimatedSprite::RegisterFunctions() {
  const lw::LuaGlobalFunction kGlobals[] = {
      {"SetFrame", LuaSetFrame}, {"GetFrame", LuaGetFrame}, {"GetNumFrames", LuaGetNumFrames}, {"Wait", LuaWait},
      {"PlayFrames", LuaPlayFrames}};
  if (!lw::LuaRegisterFunctions(m_pScript->GetState(), kGlobals, this)) return;
  m_pScript->SetGlobalNumber("gNbFrames", 0);
}

void TAnimatedSprite::SetTexture(std::shared_ptr<TAnimatedTexture> pTexture) {
  Stop();
  m_pAnimTexture = std::move(pTexture);
  m_iFrame = 0;
  MarkChanged();
  m_pScript->SetGlobalNumber("gNbFrames", GetNumFrames());
}

bool TAnimatedSprite::NewScript() {
  Stop();
  if (!m_pAnimTexture) return false;
  return m_pScript->RunScript(m_pAnimTexture->GetScriptName());
}

void TAnimatedSprite::SetCurrentFrame(int iFrame) {
  int last = GetNumFrames() - 1;
  const int iShown = last < 0 ? 0 : std::clamp(iFrame, 0, last);
  if (iShown == m_iFrame) return;
  m_iFrame = iShown;
  MarkChanged();
}

bool TAnimatedSprite::Play(const str& sFunction) {
  Stop();
  lua_State* L = m_pScript->GetState();
  if (!L) return false;
  lw::LuaStackGuard guard(L);
  // Fetched under protection: a strict-globals __index may raise for a missing name.
  lua_pushlstring(L, sFunction.data(), sFunction.size());
  lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
  if (!lua_isfunction(L, -1)) {
    lw::ReportScriptError("animation function \"" + sFunction + "\" does not exist" +
                          (m_pAnimTexture ? " (" + m_pAnimTexture->GetName() + ")" : str()));
    return false;
  }
  // The sprite's one coroutine starts the function over, wherever the last animation stopped; a new one is made
  // only when that cannot be (the first time, or the coroutine is the one running this very call).
  if (!m_pThread || !lw::LuaRestartThread(m_pThread)) {
    // The coroutine is the script's: its globals, its memory account.
    lw::LuaLimits* pLimits = lw::LuaLimits::Of(L);
    m_uAccount = pLimits ? pLimits->GetThreadAccount(L) : 0;
    lw::LuaLimits::AccountScope charge(L, m_uAccount);
    if (m_iThreadRef != kNoThread) {
      // One still running goes once its step is over (Resume); the registry keeps it until then.
      if (m_bResuming) m_iRetiredThreadRef = m_iThreadRef;
      else luaL_unref(L, LUA_REGISTRYINDEX, m_iThreadRef);
    }
    m_pThread = lua_newthread(L);
    // The registry keeps the coroutine alive while the sprite lives.
    m_iThreadRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_xmove(L, m_pThread, 1);
  m_bPlaying = true;
  m_uWakeAt = m_uClock;
  m_bPaused = false;
  m_bFailed = false;
  Resume();
  return !m_bFailed;
}

void TAnimatedSprite::Resume() {
  if (!m_bPlaying) return;
  // The frames of a run are the sprite's to step; the script wakes only once they are over.
  if (m_Run.m_bActive && StepFrameRun()) return;
  // The function is still on the coroutine's stack before its first resume; afterwards nothing is.
  lua_State* pThread = m_pThread;
  int status = 0;
  bool bStopped = false;
  m_bResuming = true;
  {
    // A call from the program like any other, on a budget of its own for the step.
    lw::LuaLimits::CallScope scope(pThread, m_uAccount, kMaxStepInstructions);
    status = lua_resume(pThread, 0);
    const lw::LuaLimits* pLimits = lw::LuaLimits::Of(pThread);
    bStopped = status != 0 && status != LUA_YIELD && pLimits && pLimits->IsBudgetSpent();
  }
  m_bResuming = false;
  if (m_iRetiredThreadRef != kNoThread) {
    luaL_unref(m_pScript->GetState(), LUA_REGISTRYINDEX, m_iRetiredThreadRef);
    m_iRetiredThreadRef = kNoThread;
  }
  // Stopped or restarted by what the step called: the sprite's state is already the new one.
  if (pThread != m_pThread || !m_bPlaying) return;
  if (status == LUA_YIELD) return;
  if (status != 0) {
    m_bFailed = true;
    size_t iLength = 0;
    const char* pMessage = lua_tolstring(pThread, -1, &iLength);
    const str sMessage = pMessage ? lw::CutCopy(pMessage, iLength) : str("(no message)");
    lw::ReportScriptError("animation script error" +
                          (m_pAnimTexture ? " (" + m_pAnimTexture->GetName() + ")" : str()) + ": " +
                          (bStopped ? "the animation ran too long without calling Wait (" + sMessage + ")" : sMessage));
  }
  Stop();
}

void TAnimatedSprite::Pause(bool bPause, int) {
  if (IsPlaying()) m_bPaused = bPause;
}

void TAnimatedSprite::Stop(int) {
  // The coroutine stays, to be started over by the next Play.
  m_bPlaying = false;
  m_bPaused = false;
  m_Run.m_bActive = false;
}

void TAnimatedSprite::Advance(uint32_t uMs) {
  if (!IsPlaying() || m_bPaused) return;
  m_uClock += uMs;
  for (int i = 0; i < kMaxResumesPerAdvance && IsPlaying() && m_uClock >= m_uWakeAt; ++i) Resume();
  // Far behind (a long stall, or a script waiting 1 ms at a time): catch up instead of replaying the past.
  if (IsPlaying() && m_uWakeAt < m_uClock) m_uWakeAt = m_uClock;
}

bool TAnimatedSprite::GetPicture(const TTexture*& pTexture, lw::TRectF& source, TVec2& anchor) const {
  if (!m_pAnimTexture) return TSprite::GetPicture(pTexture, source, anchor);
  const TAnimatedTexture::Frame& frame = m_pAnimTexture->GetFrame(m_iFrame);
  pTexture = frame.m_pTexture.get();
  source = frame.m_Source;
  anchor = GetSpec().HasRefPoint() ? GetSpec().m_vRefPoint : frame.m_vOrigin;
  return pTexture != nullptr;
}
