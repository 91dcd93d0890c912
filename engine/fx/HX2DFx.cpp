#include "engine/fx/HX2DFx.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/fx/HX2DFxAnimTask.h"
#include "engine/fx/HX2DFxManager.h"
#include "engine/render/HX2DRenderableObject.h"
#include "sdk/core/TPlatform.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"

const TTypeMarker HX2DFx::kType = {"HX2DFx", &TSprite::kType};

namespace {

// Effects alive now, to stop those that follow an object being destroyed.
std::vector<HX2DFx*>& LiveEffects() {
  static std::vector<HX2DFx*> s_Live;
  return s_Live;
}

// A script whose effects start effects that start effects... is cut off here instead of overflowing the stack.
const int kMaxNesting = 8;
int g_iNesting = 0;
// Each effect has a script and up to ten thousand particles of its own: a script fanning out through CreateFx
// (a few calls per level, nested) would otherwise start thousands of them.
const size_t kMaxLiveEffects = 256;
const size_t kMaxChildEffects = 16;
// Each kind of refusal is logged once per effect started by the program, not once per call of a fanning script.
enum ERefusal { kRefusedNone = 0, kRefusedNesting = 1, kRefusedTotal = 2, kRefusedChildren = 4 };
int g_iRefusalsLogged = 0;

// The first upvalue of "CreateFx": the function it calls. The second is the effect whose script this is: the
// parent is taken from there, never from anything a script can overwrite.
struct CreateFxUpvalue {
  int (*m_pfnCreate)(lua_State*);
};

int CallCreateFx(lua_State* L) {
  auto* up = static_cast<CreateFxUpvalue*>(lua_touserdata(L, lua_upvalueindex(1)));
  return up && up->m_pfnCreate ? up->m_pfnCreate(L) : 0;
}

// kRefusedNone when the child may start; else why not, with the text to log.
ERefusal RefusalReason(const HX2DFx* pParent, str* pText) {
  if (g_iNesting >= kMaxNesting) {
    *pText = "CreateFx: effects nested too deep, the child effect is not started";
    return kRefusedNesting;
  }
  // A finished effect the manager keeps to start again, and nothing else holds, is one a new effect would have
  // freed: it does not count.
  const HX2DFxManager* pManager = HX2DFxManager::GetInstance();
  const size_t uKept = pManager ? pManager->CountKeptUnheld() : 0;
  if (LiveEffects().size() - std::min(uKept, LiveEffects().size()) >= kMaxLiveEffects) {
    *pText = lw::Format("CreateFx: %zu effects are running already, the child effect is not started", kMaxLiveEffects);
    return kRefusedTotal;
  }
  size_t iChildren = 0;
  for (const auto& pChild : pParent->GetChildren())
    if (pChild && pChild->IsKindOf(&HX2DFx::kType)) ++iChildren;
  if (iChildren >= kMaxChildEffects) {
    *pText = lw::Format("CreateFx: an effect has %zu child effects already, the child effect is not started",
                        kMaxChildEffects);
    return kRefusedChildren;
  }
  return kRefusedNone;
}

TVec2 Camera() {
  HX2DFxManager* pManager = HX2DFxManager::GetInstance();
  return pManager ? TVec2(pManager->m_vCamera.x, pManager->m_vCamera.y) : TVec2();
}

} // namespace

HX2DFx::HX2DFx(int iLayer) : TSprite(iLayer, nullptr) {
  LiveEffects().push_back(this);
  HX2DRenderableObject::SetDestroyHook(ForgetFollowed);
}

HX2DFx::~HX2DFx() {
  auto& live = LiveEffects();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void HX2DFx::ForgetFollowed(HX2DRenderableObject* pObject) {
  for (HX2DFx* pFx : LiveEffects()) {
    if (pFx->m_pFollowedObject != pObject) continue;
    pFx->m_vWorldPoint = pObject->GetPosition();
    pFx->m_pFollowedObject = nullptr;
  }
}

std::shared_ptr<HX2DFx> HX2DFx::FromSprite(const std::shared_ptr<TSprite>& pSprite) {
  if (!pSprite || !pSprite->IsKindOf(&kType)) return nullptr;
  return std::static_pointer_cast<HX2DFx>(pSprite);
}

std::shared_ptr<HX2DFx> HX2DFx::Create(int iLayer, const str& sScript, int, int x, int y) {
  std::shared_ptr<HX2DFx> pFxRef = std::make_shared<HX2DFx>(iLayer);
  pFxRef->Start(sScript, x, y);
  return pFxRef;
}

void HX2DFx::SetAside() {
  // Finished, it is no longer drawn nor advanced: it lets its object go now and stays where the object stands, as
  // it would at the object's end.
  if (!m_pFollowedObject) return;
  m_vWorldPoint = m_pFollowedObject->GetPosition();
  m_pFollowedObject = nullptr;
}

void HX2DFx::Restart(int iLayer, int x, int y) {
  if (TSprite* pParent = GetParent()) pParent->RemoveChild(this);
  SetLayer(iLayer);
  SetVisible(true);
  SetBlend(lw::EBlend::kAlpha);
  GetSpec() = TDrawSpec();
  m_Locus.m_vValue = HX2DEmitterLocus().m_vValue;
  m_Up.m_vValue = HX2DEmitterUp().m_vValue;
  m_Scale.m_fValue = HX2DEmitterScale().m_fValue;
  m_pFollowedObject = nullptr;
  m_bScreenFixed = false;
  m_fFactor = 1.f;
  m_vWorldPoint = TVec2();
  // Its randomness is drawn from the shared sequence where a new effect's would be.
  m_ParticleSystem.Reseed();
  // Named again only by a start that loads, as a new effect is.
  str sScript;
  sScript.swap(m_sScriptName);
  Start(sScript, x, y);
}

void HX2DFx::Start(const str& sScript, int x, int y) {
  if (!HX2DFxAnimTask::IsCreated()) {
    HX2DFxAnimTask* pTask = HX2DFxAnimTask::CreateInstance();
    if (TPlatform* pPlatform = TPlatform::GetInstance()) pPlatform->AdoptTask(pTask);
    pTask->SetDelay(16, true, true, false);
  }
  if (g_iNesting == 0) g_iRefusalsLogged = 0; // started by the program, not by a script
  // Given to the script when it is made: an effect whose file only declares emitters has none until asked.
  m_ParticleSystem.SetScriptSetUp(SetUpScript, this);
  m_vOffset = TVec2(static_cast<float>(x), static_cast<float>(y));
  if (!sScript.empty() && !Init(sScript, true)) HX2D_WARNING("pFxRef->Init( particleSystem, task )");
}

void HX2DFx::SetUpScript(lua_State* L, void* pFx) {
  lw::LuaStackGuard guard(L);
  lua_pushstring(L, "CreateFx");
  auto* up = static_cast<CreateFxUpvalue*>(lua_newuserdata(L, sizeof(CreateFxUpvalue)));
  up->m_pfnCreate = LuaCreateFx;
  lua_pushlightuserdata(L, pFx);
  lua_pushcclosure(L, CallCreateFx, 2);
  lua_settable(L, LUA_GLOBALSINDEX);
  // Kept for the scripts that look at it; the program never reads it back.
  lua_pushstring(L, "gParent");
  lua_pushlightuserdata(L, pFx);
  lua_settable(L, LUA_GLOBALSINDEX);
}

int HX2DFx::LuaCreateFx(lua_State* L) {
  float x = 0.f, y = 0.f;
  int layer = 0;
  str spec;
  if (lua_istable(L, 1)) {
    auto number = [L](const char* key) {
      lua_getfield(L, 1, key);
      double d = lw::LuaNumberAt(L, -1, 0);
      lua_pop(L, 1);
      return d;
    };
    y = static_cast<float>(number("y"));
    x = static_cast<float>(number("x"));
    layer = lw::ClampToInt(number("layer"));
    lua_getfield(L, 1, "spec");
    if (lua_type(L, -1) == LUA_TSTRING) spec = lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  // The closure lives in the effect's own globals, which nothing runs once the effect is gone: the pointer is
  // that of a live effect.
  auto* pParent = static_cast<HX2DFx*>(lua_touserdata(L, lua_upvalueindex(2)));
  if (!pParent) return 0;
  str text;
  ERefusal eRefusal = RefusalReason(pParent, &text);
  if (eRefusal != kRefusedNone) {
    if (!(g_iRefusalsLogged & eRefusal)) HX2D_WARNING(text.c_str());
    g_iRefusalsLogged |= eRefusal;
    return 0;
  }
  ++g_iNesting;
  std::shared_ptr<HX2DFx> pChild = Create(layer, spec, 0, 0, 0);
  --g_iNesting;
  pChild->GetMatrix().SetTranslation(x, y);
  pParent->AddChild(pChild);
  return 0;
}

bool HX2DFx::Init(const str& sScript, bool bNewScript) {
  if (bNewScript) m_ParticleSystem.NewScript();
  if (sScript.empty()) return false;
  m_ParticleSystem.RegisterDataSource("dLocus", &m_Locus);
  m_ParticleSystem.RegisterDataSource("dUp", &m_Up);
  m_ParticleSystem.RegisterDataSource("pScaleFactor", &m_Scale);
  if (!m_ParticleSystem.Load(sScript)) return false;
  m_sScriptName = sScript;
  return true;
}

void HX2DFx::FeedSources(const TDrawSpec& combined) {
  m_Locus.m_vValue = combined.m_Matrix.GetTranslation() + m_vOffset * m_fFactor;
  m_Up.m_vValue = TVec2(combined.m_Matrix.m[1][0], -combined.m_Matrix.m[1][1]);
  m_Scale.m_fValue = m_fFactor;
}

void HX2DFx::Advance(const float& fDt) {
  // Read, not changed: a spec asked for changeable would count as a move of the effect.
  FeedSources(TDrawSpec::Combine(std::as_const(*this).GetSpec(), GetParentChainSpec()));
  m_ParticleSystem.Update(static_cast<int>(std::trunc(std::clamp(fDt, 0.f, 1e6f))));
  std::vector<std::shared_ptr<TSprite>> children = GetChildren();
  for (const auto& pChild : children) {
    if (std::shared_ptr<HX2DFx> pChildFx = FromSprite(pChild)) pChildFx->Advance(fDt);
  }
}

void HX2DFx::Update(const float& fDt) {
  TVec2 camera = Camera();
  TVec2 place = m_bScreenFixed ? m_vWorldPoint
                               : (m_pFollowedObject ? m_pFollowedObject->GetPosition() : m_vWorldPoint) - camera;
  GetMatrix().SetTranslation(place.x, place.y);
  Advance(fDt);
}

void HX2DFx::Draw(const TDrawSpec& spec, int iDepth) {
  if (!IsVisible()) return;
  TDrawSpec combined = TDrawSpec::Combine(std::as_const(*this).GetSpec(), spec);
  FeedSources(combined);
  std::vector<std::shared_ptr<TSprite>> children = GetChildren();
  size_t i = 0;
  if (iDepth != 0) {
    for (; i < children.size() && children[i]->GetLayer() < 0; ++i) children[i]->Draw(combined, iDepth - 1);
  }
  DrawSelf(combined);
  TVec2 camera = Camera();
  m_ParticleSystem.Draw(m_bScreenFixed ? TVec3(0.f, 0.f, 1.f) : TVec3(camera.x, camera.y, 1.f));
  if (iDepth != 0) {
    for (; i < children.size(); ++i) children[i]->Draw(combined, iDepth - 1);
  }
}
