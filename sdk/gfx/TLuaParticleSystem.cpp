#include "sdk/gfx/TLuaParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaLimits.h"
#include "sdk/script/LuaRegister.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"
#include "sdk/script/TScriptPool.h"

const TTypeMarker TParticleFunction::kType = {"TParticleFunction", nullptr};

namespace {

uint32_t g_uSeedSequence = 0x9E3779B9u;

// Every effect's script runs in the particle scripts' one state, in globals of its own, as the animation scripts
// do: an effect costs a thread and a table instead of a state with its libraries, and its script file is compiled
// once for all the effects that run it.
std::shared_ptr<TScriptPool> ParticleScripts() {
  static std::shared_ptr<TScriptPool> s_pPool = TScriptPool::Create();
  return s_pPool;
}

const float kPi = 3.14159265358979f;

// A script asking for millions of particles would exhaust memory; past this many live ones a system emits nothing.
const int kMaxParticles = 10000;
// Bounds what a rate owes between updates so that it fits an int; far more than the cap either way.
const float kMaxPending = 1e9f;

struct Range {
  float lo = 0.f, hi = 0.f;
};

// Reads t[key] of the table at index 1 as a number.
float Number(lua_State* L, const char* key, float def) {
  lua_getfield(L, 1, key);
  float v = lua_isnumber(L, -1) ? static_cast<float>(lua_tonumber(L, -1)) : def;
  lua_pop(L, 1);
  return std::isfinite(v) ? v : def;
}

str String(lua_State* L, const char* key, const str& def) {
  lua_getfield(L, 1, key);
  str v = lua_type(L, -1) == LUA_TSTRING ? str(lua_tostring(L, -1)) : def;
  lua_pop(L, 1);
  return v;
}

bool Boolean(lua_State* L, const char* key, bool def) {
  lua_getfield(L, 1, key);
  bool v = lua_isnil(L, -1) ? def : lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return v;
}

// t[key] as n numbers: a table {a, b, ...}, or one number used for every entry.
void Numbers(lua_State* L, const char* key, float* out, int n) {
  lua_getfield(L, 1, key);
  if (lua_isnumber(L, -1)) {
    float v = static_cast<float>(lua_tonumber(L, -1));
    for (int i = 0; i < n; ++i) out[i] = v;
  } else if (lua_istable(L, -1)) {
    for (int i = 0; i < n; ++i) {
      lua_rawgeti(L, -1, i + 1);
      if (lua_isnumber(L, -1)) out[i] = static_cast<float>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(out[i])) out[i] = 0.f;
}

Range RangeOf(lua_State* L, const char* key, float lo, float hi) {
  float v[2] = {lo, hi};
  Numbers(L, key, v, 2);
  Range r;
  r.lo = std::min(v[0], v[1]);
  r.hi = std::max(v[0], v[1]);
  return r;
}

} // namespace

struct TLuaParticleSystem::Emitter {
  std::shared_ptr<TTexture> m_pTexture;
  lw::EBlend m_eBlend = lw::EBlend::kAlpha;
  float m_fDelay = 0.f;
  float m_fDuration = 1000.f;  // < 0: forever
  float m_fRate = 0.f;         // particles per second
  int m_iBurst = 0;
  Range m_Life, m_Speed, m_Size;
  float m_fSpread = 360.f;
  float m_fAngle = 0.f;
  float m_fRadius = 0.f;
  float m_fGrow = 0.f;
  TColor m_Color, m_ColorEnd;
  bool m_bColorEnd = false;
  bool m_bFade = true;
  TVec2 m_vGravity;
  TVec2 m_vOffset;
  str m_sLocus = "dLocus", m_sUp = "dUp", m_sScale = "pScaleFactor";
  // The script's global that turns the emitter on and off ("" for none: always on).
  str m_sSwitch;
  // The picture's name as declared (kept apart once the file's declarations are kept: see Declared).
  str m_sTexture;

  float m_fTime = 0.f;
  float m_fPending = 0.f;
  bool m_bBurstDone = false;

  bool IsFinished() const { return m_fDuration >= 0.f && m_fTime >= m_fDelay + m_fDuration && m_bBurstDone; }
};

// What a file that only declares emitters with tables of constants declares (TScriptPool::ConstantCalls), as its
// first run in a script of its own declared it: every run of the same code declares the same.
struct TLuaParticleSystem::Declared {
  // The code it was read from.
  uint32_t m_uSerial = 0;
  // As declared: nothing emitted yet, no picture held (the picture cache keeps a picture only while someone holds
  // it, and the effects' manager chooses how long).
  std::vector<Emitter> m_vEmitters;
  // The picture each names, asked for again at each start as a run would.
  std::vector<str> m_vTextures;
  // What that run made its script hold, and the instructions the code runs: a start that runs nothing is only
  // allowed where a run would have had that room.
  size_t m_uBytes = 0;
  long long m_iInstructions = 0;
};

namespace {

const str kEmitterName = "Emitter";

// The registry's hold on the name "OnStart" in the shared state, made the first time a file's declarations are
// kept: looking it up then makes nothing.
int g_iOnStartRef = LUA_NOREF;

int HoldOnStartName(lua_State* L) {
  lua_pushliteral(L, "OnStart");
  g_iOnStartRef = luaL_ref(L, LUA_REGISTRYINDEX);
  return 0;
}

// Whether the shared state's own globals have an OnStart: a script that defines none reads that one.
bool SharedStateHasOnStart(lua_State* pShared) {
  if (!pShared || g_iOnStartRef == LUA_NOREF || !lua_checkstack(pShared, 2)) return true;
  lw::LuaStackGuard guard(pShared);
  lua_rawgeti(pShared, LUA_REGISTRYINDEX, g_iOnStartRef);
  if (lua_type(pShared, -1) != LUA_TSTRING) return true;
  lua_rawget(pShared, LUA_GLOBALSINDEX);
  return !lua_isnil(pShared, -1);
}

} // namespace

TLuaParticleSystem::TLuaParticleSystem() { Reseed(); }

void TLuaParticleSystem::Reseed() {
  m_uRandom = g_uSeedSequence;
  g_uSeedSequence = g_uSeedSequence * 1664525u + 1013904223u;
  if (m_uRandom == 0) m_uRandom = 1;
}

TLuaParticleSystem::~TLuaParticleSystem() = default;

std::map<str, TLuaParticleSystem::Declared>& TLuaParticleSystem::DeclaredFiles() {
  static std::map<str, Declared> s_mFiles;
  return s_mFiles;
}

TScript* TLuaParticleSystem::MakeScript() const {
  if (m_pScript) return m_pScript.get();
  m_pScript = ParticleScripts()->NewScript();
  const lw::LuaGlobalFunction kGlobals[] = {{"Emitter", LuaEmitter}};
  lw::LuaRegisterFunctions(m_pScript->GetState(), kGlobals, const_cast<TLuaParticleSystem*>(this));
  if (m_pfnSetUp && m_pScript->GetState()) m_pfnSetUp(m_pScript->GetState(), m_pSetUpData);
  return m_pScript.get();
}

lua_State* TLuaParticleSystem::GetState() const { return MakeScript()->GetState(); }

void TLuaParticleSystem::SetScriptSetUp(void (*pfnSetUp)(lua_State*, void*), void* pData) {
  m_pfnSetUp = pfnSetUp;
  m_pSetUpData = pData;
  if (m_pScript && m_pScript->GetState() && pfnSetUp) pfnSetUp(m_pScript->GetState(), pData);
}

void TLuaParticleSystem::ResetSeedSequence(uint32_t uSeed) { g_uSeedSequence = uSeed; }

void TLuaParticleSystem::NewScript() {
  m_bCapLogged = false;
  DropEmitters();
  m_vParticles.clear();
  m_sPath.clear();
}

void TLuaParticleSystem::DropEmitters() {
  for (std::unique_ptr<Emitter>& pEmitter : m_vEmitters) {
    pEmitter->m_pTexture.reset();
    m_vSpareEmitters.push_back(std::move(pEmitter));
  }
  m_vEmitters.clear();
}

void TLuaParticleSystem::KeepTextures(std::vector<std::shared_ptr<TTexture>>& vKept) const {
  for (const auto& pEmitter : m_vEmitters) {
    if (pEmitter->m_pTexture && std::find(vKept.begin(), vKept.end(), pEmitter->m_pTexture) == vKept.end())
      vKept.push_back(pEmitter->m_pTexture);
  }
}

void TLuaParticleSystem::RegisterDataSource(const str& sName, TParticleFunction* pFunction) {
  m_mSources[sName] = pFunction;
}

float TLuaParticleSystem::Random() {
  // xorshift32: small, fast and the same everywhere.
  m_uRandom ^= m_uRandom << 13;
  m_uRandom ^= m_uRandom >> 17;
  m_uRandom ^= m_uRandom << 5;
  return static_cast<float>(m_uRandom >> 8) / 16777216.f;
}

int TLuaParticleSystem::LuaEmitter(lua_State* L) {
  auto* self = static_cast<TLuaParticleSystem*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (!self || !lua_istable(L, 1)) {
    lua_pushstring(L, "Emitter{...} takes one table");
    return lua_error(L);
  }
  auto e = std::make_unique<Emitter>();
  str texture = String(L, "texture", "");
  if (texture.empty()) {
    lua_pushstring(L, "Emitter{...} needs a texture");
    return lua_error(L);
  }
  e->m_pTexture = TTexture::Get(texture);
  if (!e->m_pTexture) {
    lua_pushstring(L, ("Emitter{...}: the texture \"" + texture + "\" cannot be loaded").c_str());
    return lua_error(L);
  }
  e->m_sTexture = texture;
  str blend = String(L, "blend", "alpha");
  if (blend != "alpha" && blend != "add") {
    lua_pushstring(L, ("Emitter{...}: unknown blend \"" + blend + "\" (alpha or add)").c_str());
    return lua_error(L);
  }
  e->m_eBlend = blend == "add" ? lw::EBlend::kAdd : lw::EBlend::kAlpha;
  e->m_fDelay = std::max(0.f, Number(L, "delay", 0.f));
  e->m_fDuration = Number(L, "duration", 1000.f);
  e->m_fRate = std::max(0.f, Number(L, "rate", 0.f));
  e->m_iBurst = std::max(0, lw::ClampToInt(Number(L, "burst", 0.f)));
  e->m_Life = RangeOf(L, "life", 1000.f, 1000.f);
  e->m_Life.lo = std::max(e->m_Life.lo, 1.f);
  e->m_Life.hi = std::max(e->m_Life.hi, e->m_Life.lo);
  e->m_Speed = RangeOf(L, "speed", 0.f, 0.f);
  e->m_Size = RangeOf(L, "size", 1.f, 1.f);
  e->m_fSpread = Number(L, "spread", 360.f);
  e->m_fAngle = Number(L, "angle", 0.f);
  e->m_fRadius = std::max(0.f, Number(L, "radius", 0.f));
  e->m_fGrow = Number(L, "grow", 0.f);
  float color[4] = {1.f, 1.f, 1.f, 1.f};
  Numbers(L, "color", color, 4);
  e->m_Color = TColor(color[0], color[1], color[2], color[3]);
  lua_getfield(L, 1, "color_end");
  e->m_bColorEnd = lua_istable(L, -1) != 0;
  lua_pop(L, 1);
  float colorEnd[4] = {color[0], color[1], color[2], color[3]};
  Numbers(L, "color_end", colorEnd, 4);
  e->m_ColorEnd = TColor(colorEnd[0], colorEnd[1], colorEnd[2], colorEnd[3]);
  e->m_bFade = Boolean(L, "fade", true);
  float gravity[2] = {0.f, 0.f};
  Numbers(L, "gravity", gravity, 2);
  e->m_vGravity = TVec2(gravity[0], gravity[1]);
  float offset[2] = {0.f, 0.f};
  Numbers(L, "offset", offset, 2);
  e->m_vOffset = TVec2(offset[0], offset[1]);
  e->m_sSwitch = String(L, "switch", "");
  e->m_sLocus = String(L, "locus", e->m_sLocus);
  e->m_sUp = String(L, "up", e->m_sUp);
  e->m_sScale = String(L, "scale", e->m_sScale);
  e->m_bBurstDone = e->m_iBurst == 0;
  self->m_vEmitters.push_back(std::move(e));
  return 0;
}

bool TLuaParticleSystem::Load(const str& sPath) {
  NewScript();
  m_sPath = sPath;
  if (!m_pScript && LoadDeclared(sPath)) return true;
  // A script made for this very run has the globals every effect's script starts with: what the file declares
  // in it is what it declares in any.
  const bool bFresh = !m_pScript;
  lua_State* L = GetState();
  bool ok = L && m_pScript->RunScript(sPath);
  const uint32_t uRanSerial = ok ? ParticleScripts()->GetLastRunSerial() : 0;
  const size_t uScriptBytes = ok ? m_pScript->GetMemoryUsed() : 0;
  bool bOnStart = false;
  if (ok && m_pScript->IsGlobalFunction("OnStart")) {
    bOnStart = true;
    lw::LuaStackGuard guard(L);
    // Fetched under protection: a strict-globals __index may raise.
    lua_pushstring(L, "OnStart");
    ok = lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX) && m_pScript->RunFunction(0, 0) == 0;
  }
  if (!ok) {
    lw::LogAssetProblem("Particle script \"" + sPath + "\" failed; the effect shows nothing");
    DropEmitters();
    m_vParticles.clear();
  }
  if (ok) {
    if (bFresh && !bOnStart) KeepDeclared(sPath, uRanSerial, uScriptBytes);
    ReserveParticles();
  }
  return ok;
}

void TLuaParticleSystem::KeepDeclared(const str& sPath, uint32_t uRanSerial, size_t uScriptBytes) {
  const std::shared_ptr<TScriptPool> pPool = ParticleScripts();
  TScriptPool::ConstantCalls calls;
  // The code that ran, still the file's, and nothing but Emitter{...} calls of constants.
  if (uRanSerial == 0 || !pPool->FindConstantCalls(sPath, kEmitterName, &calls) || calls.m_uSerial != uRanSerial)
    return;
  // A switch reads the script's globals at every update: such an effect keeps its script.
  for (const std::unique_ptr<Emitter>& pEmitter : m_vEmitters)
    if (!pEmitter->m_sSwitch.empty()) return;
  if (g_iOnStartRef == LUA_NOREF) {
    lw::LuaLimits::AccountScope charge(pPool->GetState(), 0);
    if (lua_cpcall(pPool->GetState(), HoldOnStartName, nullptr) != 0) {
      lua_pop(pPool->GetState(), 1);
      return;
    }
  }
  Declared& declared = DeclaredFiles()[sPath];
  declared.m_uSerial = calls.m_uSerial;
  declared.m_vEmitters.clear();
  declared.m_vTextures.clear();
  for (const std::unique_ptr<Emitter>& pEmitter : m_vEmitters) {
    declared.m_vEmitters.push_back(*pEmitter);
    Emitter& kept = declared.m_vEmitters.back();
    kept.m_pTexture.reset();
    declared.m_vTextures.push_back(std::move(kept.m_sTexture));
    kept.m_sTexture.clear();
  }
  declared.m_uBytes = uScriptBytes;
  declared.m_iInstructions = calls.m_iInstructions;
}

bool TLuaParticleSystem::LoadDeclared(const str& sPath) {
  std::map<str, Declared>& files = DeclaredFiles();
  auto it = files.find(sPath);
  if (it == files.end()) return false;
  const Declared& declared = it->second;
  const std::shared_ptr<TScriptPool> pPool = ParticleScripts();
  TScriptPool::ConstantCalls calls;
  if (!pPool->FindConstantCalls(sPath, kEmitterName, &calls) || calls.m_uSerial != declared.m_uSerial) return false;
  if (SharedStateHasOnStart(pPool->GetState())) return false;
  // The room a run would have needed, with as much again to spare: its garbage and the collector's pace vary.
  const size_t uBytes = declared.m_uBytes * 2;
  const long long iInstructions = declared.m_iInstructions + lw::LuaLimits::kThreadCost +
                                  static_cast<long long>(uBytes / lw::LuaLimits::kAllocatedBytesPerInstruction);
  if (!pPool->HasRoomForRun(uBytes, iInstructions)) return false;
  m_vEmitters.reserve(declared.m_vEmitters.size());
  for (size_t i = 0; i < declared.m_vEmitters.size(); ++i) {
    std::unique_ptr<Emitter> e;
    if (m_vSpareEmitters.empty()) {
      e = std::make_unique<Emitter>(declared.m_vEmitters[i]);
    } else {
      e = std::move(m_vSpareEmitters.back());
      m_vSpareEmitters.pop_back();
      *e = declared.m_vEmitters[i];
    }
    e->m_pTexture = TTexture::Get(declared.m_vTextures[i]);
    // The run says why.
    if (!e->m_pTexture) {
      DropEmitters();
      return false;
    }
    m_vEmitters.push_back(std::move(e));
  }
  // A script that starts effects pays for each as if its file ran: its budget stops it after as many starts.
  pPool->CountRun(declared.m_iInstructions + lw::LuaLimits::kThreadCost);
  ReserveParticles();
  return true;
}

bool TLuaParticleSystem::Source(const str& sName, float* pOut) {
  auto it = m_mSources.find(sName);
  if (it == m_mSources.end() || !it->second) return false;
  it->second->InitFrame();
  return it->second->Evaluate(pOut);
}

void TLuaParticleSystem::ReserveParticles() {
  // Room for the most particles the emitters can keep alive at once, taken now so that a running effect never
  // grows its buffer frame after frame.
  double dPeak = 0.0;
  for (const std::unique_ptr<Emitter>& pEmitter : m_vEmitters) {
    const Emitter& e = *pEmitter;
    const double dAlive = static_cast<double>(e.m_fRate) * static_cast<double>(e.m_Life.hi) * 0.001;
    if (std::isfinite(dAlive) && dAlive > 0.0) dPeak += std::ceil(dAlive) + 1.0;
    dPeak += static_cast<double>(std::max(e.m_iBurst, 0));
  }
  m_vParticles.reserve(static_cast<size_t>(std::min(dPeak, static_cast<double>(kMaxParticles))));
}

void TLuaParticleSystem::Emit(Emitter& e, int iIndex, long long iWanted) {
  int room = kMaxParticles - static_cast<int>(std::min(m_vParticles.size(), static_cast<size_t>(kMaxParticles)));
  int iCount = static_cast<int>(std::min<long long>(iWanted, room));
  if (iWanted > room && !m_bCapLogged) {
    m_bCapLogged = true;
    lw::LogAssetProblem("Particle script \"" + m_sPath + "\" asks for more than " + std::to_string(kMaxParticles) +
                        " particles; the extra ones are not emitted");
  }
  if (iCount <= 0) return;
  float locus[2] = {0.f, 0.f}, up[2] = {0.f, -1.f}, scale[2] = {1.f, 1.f};
  Source(e.m_sLocus, locus);
  if (!Source(e.m_sUp, up)) {
    up[0] = 0.f;
    up[1] = -1.f;
  }
  Source(e.m_sScale, scale);
  float s = std::isfinite(scale[0]) ? scale[0] : 1.f;
  float upAngle = std::atan2(up[1], up[0]);
  for (int i = 0; i < iCount; ++i) {
    Particle p;
    float angle = upAngle + (e.m_fAngle + RandomIn(-0.5f, 0.5f) * e.m_fSpread) * kPi / 180.f;
    float speed = RandomIn(e.m_Speed.lo, e.m_Speed.hi) * s;
    p.m_vVel = TVec2(std::cos(angle) * speed, std::sin(angle) * speed);
    float r = e.m_fRadius > 0.f ? std::sqrt(Random()) * e.m_fRadius * s : 0.f;
    float ra = Random() * 2.f * kPi;
    p.m_vPos = TVec2(locus[0] + (e.m_vOffset.x + std::cos(ra) * r) * s, locus[1] + (e.m_vOffset.y + std::sin(ra) * r) * s);
    p.m_fLife = RandomIn(e.m_Life.lo, e.m_Life.hi);
    p.m_fSize = RandomIn(e.m_Size.lo, e.m_Size.hi);
    p.m_fScale = s;
    p.m_iEmitter = iIndex;
    m_vParticles.push_back(p);
  }
}

bool TLuaParticleSystem::IsSwitchedOn(const str& sGlobal) const {
  lua_State* L = GetState();
  if (!L) return false;
  lw::LuaStackGuard guard(L);
  // Through the guarded read: the effect's script may make reading an undeclared global an error.
  lua_pushlstring(L, sGlobal.data(), sGlobal.size());
  lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
  return lua_toboolean(L, -1) != 0;
}

void TLuaParticleSystem::Update(int iMs) {
  if (iMs <= 0) return;
  float ms = static_cast<float>(iMs);
  float dt = ms * 0.001f;
  // Particles age first, so those emitted now start at age 0.
  for (Particle& p : m_vParticles) {
    const Emitter& e = *m_vEmitters[static_cast<size_t>(p.m_iEmitter)];
    p.m_vVel += e.m_vGravity * (dt * p.m_fScale);
    p.m_vPos += p.m_vVel * dt;
    p.m_fAge += ms;
  }
  m_vParticles.erase(std::remove_if(m_vParticles.begin(), m_vParticles.end(),
                                    [](const Particle& p) { return p.m_fAge >= p.m_fLife; }),
                     m_vParticles.end());
  for (size_t i = 0; i < m_vEmitters.size(); ++i) {
    Emitter& e = *m_vEmitters[i];
    float before = e.m_fTime;
    e.m_fTime += ms;
    if (e.m_fTime < e.m_fDelay) continue;
    if (!e.m_sSwitch.empty() && !IsSwitchedOn(e.m_sSwitch)) {
      // Off: time passes without emitting, and nothing is owed when it comes back on.
      e.m_fPending = 0.f;
      continue;
    }
    long long count = 0;
    if (!e.m_bBurstDone) {
      count += e.m_iBurst;
      e.m_bBurstDone = true;
    }
    float end = e.m_fDuration < 0.f ? e.m_fTime : e.m_fDelay + e.m_fDuration;
    float active = std::min(e.m_fTime, end) - std::max(before, e.m_fDelay);
    if (active > 0.f) {
      // Clamped before the cast: a huge rate would not fit an int.
      e.m_fPending = std::min(e.m_fPending + e.m_fRate * active * 0.001f, kMaxPending);
      int n = static_cast<int>(e.m_fPending);
      e.m_fPending -= static_cast<float>(n);
      count += n;
    }
    Emit(e, static_cast<int>(i), count);
  }
}

void TLuaParticleSystem::Draw(const TVec3& origin) {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->GetDevice()) return;
  for (const Particle& p : m_vParticles) {
    const Emitter& e = *m_vEmitters[static_cast<size_t>(p.m_iEmitter)];
    float t = std::clamp(p.m_fAge / p.m_fLife, 0.f, 1.f);
    float size = p.m_fSize * p.m_fScale * std::max(0.f, 1.f + e.m_fGrow * p.m_fAge * 0.001f);
    if (size <= 0.f) continue;
    TColor c = e.m_Color;
    if (e.m_bColorEnd) {
      c = TColor(c.r + (e.m_ColorEnd.r - c.r) * t, c.g + (e.m_ColorEnd.g - c.g) * t, c.b + (e.m_ColorEnd.b - c.b) * t,
                 c.a + (e.m_ColorEnd.a - c.a) * t);
    }
    if (e.m_bFade) c.a *= 1.f - t;
    const TTexture& tex = *e.m_pTexture;
    float w = static_cast<float>(tex.GetWidth()), h = static_cast<float>(tex.GetHeight());
    TDrawSpec spec(TVec2(p.m_vPos.x + origin.x, p.m_vPos.y + origin.y), 1.f, size);
    renderer->DrawTexture(tex, lw::TRectF(0.f, 0.f, w, h), TVec2(w * 0.5f, h * 0.5f), spec, c, e.m_eBlend);
  }
}

bool TLuaParticleSystem::IsDone() const {
  if (!m_vParticles.empty()) return false;
  for (const auto& e : m_vEmitters)
    if (!e->IsFinished()) return false;
  return true;
}
