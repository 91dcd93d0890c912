#include "sdk/gfx/TLuaParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "sdk/assets/AssetLog.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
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

  float m_fTime = 0.f;
  float m_fPending = 0.f;
  bool m_bBurstDone = false;

  bool IsFinished() const { return m_fDuration >= 0.f && m_fTime >= m_fDelay + m_fDuration && m_bBurstDone; }
};

TLuaParticleSystem::TLuaParticleSystem() : m_pScript(ParticleScripts()->NewScript()), m_uRandom(g_uSeedSequence) {
  g_uSeedSequence = g_uSeedSequence * 1664525u + 1013904223u;
  if (m_uRandom == 0) m_uRandom = 1;
  const lw::LuaGlobalFunction kGlobals[] = {{"Emitter", LuaEmitter}};
  lw::LuaRegisterFunctions(m_pScript->GetState(), kGlobals, this);
}

TLuaParticleSystem::~TLuaParticleSystem() = default;

lua_State* TLuaParticleSystem::GetState() const { return m_pScript->GetState(); }

void TLuaParticleSystem::ResetSeedSequence(uint32_t uSeed) { g_uSeedSequence = uSeed; }

void TLuaParticleSystem::NewScript() {
  m_bCapLogged = false;
  m_vEmitters.clear();
  m_vParticles.clear();
  m_sPath.clear();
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
  lua_State* L = GetState();
  bool ok = L && m_pScript->RunScript(sPath);
  if (ok && m_pScript->IsGlobalFunction("OnStart")) {
    lw::LuaStackGuard guard(L);
    // Fetched under protection: a strict-globals __index may raise.
    lua_pushstring(L, "OnStart");
    ok = lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX) && m_pScript->RunFunction(0, 0) == 0;
  }
  if (!ok) {
    lw::LogAssetProblem("Particle script \"" + sPath + "\" failed; the effect shows nothing");
    m_vEmitters.clear();
    m_vParticles.clear();
  }
  if (ok) ReserveParticles();
  return ok;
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
