#include "engine/render/HX2DAnimatedImage.h"

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TScript.h"

namespace {

const float kDefaultDelay = 67.f;

// The upvalue of "GetTimeFactor": the image and the function that answers for it. The image is cleared when it
// goes, so a script that kept the function somewhere gets 0 rather than a call into freed memory.
struct TimeFactorUpvalue {
  HX2DAnimatedImage* m_pImage;
  float (*m_pfnFactor)(HX2DAnimatedImage*);
};

float TimeFactor(HX2DAnimatedImage* pImage) { return pImage->GetSpeed() * pImage->m_fDelay; }

int LuaGetTimeFactor(lua_State* L) {
  auto* up = static_cast<TimeFactorUpvalue*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushnumber(L, up && up->m_pImage ? up->m_pfnFactor(up->m_pImage) : 0.f);
  return 1;
}

} // namespace

HX2DAnimatedImage::HX2DAnimatedImage() : HX2DSpriteImage(TAnimatedSprite::Create(0)) {
  m_pSprite = std::static_pointer_cast<TAnimatedSprite>(GetSprite());
  lua_State* L = m_pSprite->GetScript()->GetState();
  if (!L) return;
  lw::LuaStackGuard guard(L);
  lua_pushstring(L, "GetTimeFactor");
  auto* up = static_cast<TimeFactorUpvalue*>(lua_newuserdata(L, sizeof(TimeFactorUpvalue)));
  up->m_pImage = this;
  up->m_pfnFactor = TimeFactor;
  // The registry keeps the upvalue alive for as long as the image may still write to it.
  lua_pushvalue(L, -1);
  m_iUpvalueRef = luaL_ref(L, LUA_REGISTRYINDEX);
  m_pUpvalue = up;
  lua_pushcclosure(L, LuaGetTimeFactor, 1);
  lua_settable(L, LUA_GLOBALSINDEX);
}

HX2DAnimatedImage::~HX2DAnimatedImage() {
  // The sprite may outlive the image (others can hold it); its script must not call back into freed memory.
  m_pSprite->Stop();
  if (lua_State* L = m_pSprite->GetScript()->GetState()) {
    if (m_pUpvalue) static_cast<TimeFactorUpvalue*>(m_pUpvalue)->m_pImage = nullptr;
    luaL_unref(L, LUA_REGISTRYINDEX, m_iUpvalueRef);
    lw::LuaStackGuard guard(L);
    lua_pushstring(L, "GetTimeFactor");
    lua_pushnil(L);
    lua_settable(L, LUA_GLOBALSINDEX);
  }
}

void HX2DAnimatedImage::Draw(TDrawSpec spec, int iDepth) {
  TRenderer::GetInstance()->SetFilteringMode(0);
  m_pSprite->Draw(spec, iDepth);
}

bool HX2DAnimatedImage::HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest) {
  return m_pSprite->HitTest(point, spec, iAlphaTest, -1);
}

TRect HX2DAnimatedImage::GetRect() { return m_pSprite->GetRect(); }

int HX2DAnimatedImage::GetWidth() {
  auto& texture = m_pSprite->GetAnimatedTexture();
  return texture ? texture->GetWidth(m_pSprite->GetCurrentFrame()) : 0;
}

int HX2DAnimatedImage::GetHeight() {
  auto& texture = m_pSprite->GetAnimatedTexture();
  return texture ? texture->GetHeight(m_pSprite->GetCurrentFrame()) : 0;
}

ErrorCodeID HX2DAnimatedImage::SetTexture(std::shared_ptr<TAnimatedTexture> pTexture) {
  HX2D_CHECK(pTexture != NULL, ERROR_NULL_POINTER);
  m_pSprite->SetTexture(pTexture);
  m_pSprite->NewScript();
  m_fDelay = LuaNumberToFloat(m_pSprite->GetScript()->GetGlobalNumber("gDelay", 0));
  return 0;
}

ErrorCodeID HX2DAnimatedImage::SetTextureWithScript(std::shared_ptr<TAnimatedTexture> pTexture, const str& sScript) {
  HX2D_CHECK(pTexture != NULL, ERROR_NULL_POINTER);
  m_pSprite->SetTexture(pTexture);
  if (!sScript.empty()) HX2D_CHECK(m_pSprite->GetScript()->RunScript( sScript ), ERROR_SCRIPT);
  return 0;
}

float HX2DAnimatedImage::GetScriptDelay(const str& sScriptName) {
  TScript* s = m_pSprite->GetScript();
  HX2D_CHECK_OR(s->RunScript( sScriptName ), ERROR_SCRIPT, 1.f);
  float fDelay = LuaNumberToFloat(s->GetGlobalNumber("gDelay", 0));
  return fDelay == 0.f ? kDefaultDelay : fDelay;
}

void HX2DAnimatedImage::SetScriptDelay(float fDelayMs) {
  m_pSprite->SetDelay(lw::ClampToInt(fDelayMs));
}

void HX2DAnimatedImage::SetSpeed(const float& fSpeed) {
  if (fSpeed == m_fSpeed) return;
  if (fSpeed == 0.f) {
    m_pSprite->Pause(true, -1);
  } else {
    if (m_fSpeed == 0.f) m_pSprite->Pause(false, -1);
    SetScriptDelay(m_fDelay / fSpeed);
  }
  m_fSpeed = fSpeed;
}

void HX2DAnimatedImage::Play() {
  // At speed 0 there is no delay to divide out: start from the base delay and hold on the first frame until
  // SetSpeed brings it back.
  SetScriptDelay(m_fSpeed == 0.f ? m_fDelay : m_fDelay / m_fSpeed);
  m_pSprite->Play("DoAnim");
  if (m_fSpeed == 0.f) m_pSprite->Pause(true, -1);
}

void HX2DAnimatedImage::SetNbFrames(unsigned int uiNbFrames) {
  m_pSprite->GetScript()->SetGlobalNumber("gNbFrames", uiNbFrames);
  m_iNbFrames = static_cast<int>(uiNbFrames);
}

bool HX2DAnimatedImage::IsAnimationFinished() { return !m_pSprite->IsPlaying(-1); }

bool HX2DAnimatedImage::IsOnLastFrame() { return m_pSprite->GetNumFrames() == m_pSprite->GetCurrentFrame() + 1; }
