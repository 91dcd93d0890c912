/*
 * Keeps named pointer animations and hands the platform a new picture when the selected animation
 * or its frame changes. Records come from the cursor script through LoadAnimationFromLua and
 * AddAnimation, so they must be loaded before SetAnimation can find them. SetAnimation restarts
 * the clock at frame 0, and Update then derives the frame from the elapsed time. Both go through
 * ShowFrame, which holds the picture before asking the host to show it.
 */
#include "game/core/MGAnimatedCursor.h"

#include <cmath>
#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaBind.h"
#include "game/core/MGHost.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

MGAnimatedCursor::MGAnimatedCursor() { m_sName = "AnimatedCursor"; }

MGAnimatedCursor::~MGAnimatedCursor() {
  // The map owns its records; m_pCurrentAnimation merely points at one of them and is not deleted
  // separately.
  for (auto& entry : m_lAnimations) delete entry.second;
  m_lAnimations.clear();
}

ErrorCodeID MGAnimatedCursor::LoadCursors() {
  str sFileName = "config/cursors.cfg";
  TWindowManager* pManager = TWindowManager::GetInstance();
  TScript* pScript = pManager ? pManager->GetScript() : nullptr;
  HX2D_CHECK(pScript != nullptr, ERROR_NULL_POINTER);
  HX2D_CHECK(pScript->RunScript(sFileName), ERROR_SCRIPT);
  return 0;
}

ErrorCodeID MGAnimatedCursor::AddAnimation(str sName, MGCursorAnimation* pAnimation) {
  HX2D_CHECK(pAnimation != nullptr, ERROR_NULL_POINTER);
  auto itFind = m_lAnimations.find(sName);
  // A taken name is refused rather than replaced, since the old record may be the current
  // animation.
  HX2D_CHECK(itFind == m_lAnimations.end(), ERROR_KEY_PRESENT);
  m_lAnimations[sName] = pAnimation;
  return 0;
}

const MGCursorAnimation* MGAnimatedCursor::GetAnimation(const str& sName) const {
  auto it = m_lAnimations.find(sName);
  return it == m_lAnimations.end() ? nullptr : it->second;
}

// The platform takes pointer pictures by name from the pictures shared while someone holds them: held here, a
// picture is decoded at its first showing only, not again at every change of frame. A missing one is left for
// the host to report.
void MGAnimatedCursor::HoldPicture(const str& sFile) {
  // A picture already held needs no second lookup, and a path that does not resolve is never asked
  // of TTexture.
  if (m_mPictures.find(sFile) != m_mPictures.end() || TTexture::ResolvePath(sFile).empty()) return;
  if (std::shared_ptr<TTexture> pPicture = TTexture::Get(sFile)) m_mPictures.emplace(sFile, std::move(pPicture));
}

ErrorCodeID MGAnimatedCursor::ShowFrame(int iFrame) {
  const MGCursorAnimation& a = *m_pCurrentAnimation;
  HX2D_CHECK(iFrame >= 0 && iFrame < static_cast< int >( a.m_vFrames.size() ), ERROR_NULL_POINTER);
  HoldPicture(a.m_vFrames[iFrame]);
  // The frame's picture could not be had.
  HX2D_CHECK(MGHost::Get()->SetCursorImage( a.m_vFrames[iFrame], a.m_iHotSpotX, a.m_iHotSpotY ), ERROR_NULL_POINTER);
  return 0;
}

ErrorCodeID MGAnimatedCursor::SetAnimation(const str& sName) {
  auto itFind = m_lAnimations.find(sName);
  HX2D_CHECK(itFind != m_lAnimations.end(), ERROR_KEY_MISSING);
  m_pCurrentAnimation = itFind->second;
  m_fElapsedTime = 0.f;
  m_iCurrentFrame = 0;
  return ShowFrame(0);
}

int MGAnimatedCursor::FrameAt(const MGCursorAnimation& animation, float fElapsed) {
  // With 3 frames of 100 ms, 750 ms elapsed leaves 150 ms into the 300 ms period, which is frame
  // 1.
  int n = static_cast<int>(animation.m_vFrames.size());
  // Without a positive delay there is no frame sequence: the first frame stays.
  if (n <= 0 || !(animation.m_fDelay > 0.f) || !std::isfinite(fElapsed)) return 0;
  float fPeriod = animation.m_fDelay * static_cast<float>(n);
  float t = std::fmod(fElapsed, fPeriod);
  if (t < 0.f) t += fPeriod;
  int iFrame = static_cast<int>(t / animation.m_fDelay);
  // Rounding can bring the quotient up to n, for instance when a tiny negative t has the period
  // added; that wraps to the first frame.
  if (iFrame >= n || iFrame < 0) iFrame = 0;
  return iFrame;
}

ErrorCodeID MGAnimatedCursor::Update(float fDt) {
  if (!m_pCurrentAnimation) return 0;
  // The frame is taken from the time before fDt is added, so the first update after a selection
  // still shows frame 0.
  int iFrame = FrameAt(*m_pCurrentAnimation, m_fElapsedTime);
  if (iFrame != m_iCurrentFrame) {
    // On failure neither the frame number nor the clock moves, so the next update tries the same
    // frame again.
    if (ShowFrame(iFrame) != 0) return 1;
    m_iCurrentFrame = iFrame;
  }
  m_fElapsedTime += fDt;
  return 0;
}

str MGAnimatedCursor::GetAnimationName() const { return m_pCurrentAnimation ? m_pCurrentAnimation->m_sName : str(); }

bool MGAnimatedCursor::IsNotDefaultAnimation() const {
  return m_pCurrentAnimation && m_pCurrentAnimation->m_sName != "default";
}

namespace {
const int kMaxFrames = 1024;
} // namespace

ErrorCodeID MGAnimatedCursor::LoadAnimationFromLua(TLuaTable* pTable) {
  HX2D_CHECK(pTable != nullptr, ERROR_NULL_POINTER);
  std::unique_ptr<MGCursorAnimation> pAnimation = std::make_unique<MGCursorAnimation>();
  pAnimation->m_sName = pTable->GetString("name", "");

  int iNbFrames = lw::ClampToInt(pTable->GetNumber("nb_frames", 0));
  HX2D_CHECK(iNbFrames > 0, ERROR_WRONG_LUA_VALUE);
  // The count comes from the data and sizes the frame list: a huge one must fail, not exhaust the memory.
  HX2D_CHECK(iNbFrames <= kMaxFrames, ERROR_WRONG_LUA_VALUE);
  // Entries the "frames" table does not fill stay empty strings; more entries than nb_frames is an
  // error.
  pAnimation->m_vFrames.assign(static_cast<size_t>(iNbFrames), str());
  std::unique_ptr<TLuaTable> pFrames(pTable->GetTable("frames"));
  HX2D_CHECK(pFrames != NULL, ERROR_MISSING_PARAMETER);

  int iFrameCounter = 0;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pFrames->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> value(pValue);
    // Tested ahead of the checks below because those leave the function, and the iterator has to
    // be deleted first.
    bool bOk = value->IsString() && iFrameCounter < iNbFrames;
    if (!bOk) {
      delete pIter;
      HX2D_CHECK(value->IsString(), ERROR_UNEXPECTED_TYPE);
      HX2D_CHECK(iFrameCounter < iNbFrames, ERROR_WRONG_LUA_VALUE);
    }
    pAnimation->m_vFrames[static_cast<size_t>(iFrameCounter++)] = value->AsString();
  }

  pAnimation->m_iHotSpotX = lw::ClampToInt(pTable->GetNumber("hot_spot_x", 0));
  pAnimation->m_iHotSpotY = lw::ClampToInt(pTable->GetNumber("hot_spot_y", 0));
  pAnimation->m_fDelay = LuaNumberToFloat(pTable->GetNumber("delay", 0));

  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  HX2D_CHECK(pCursor != nullptr, ERROR_NULL_POINTER);
  str sName = pAnimation->m_sName;
  HX2D_CALL(pCursor->AddAnimation(sName, pAnimation.get()));
  // Ownership is given up only once the map has the record; if AddAnimation fails, the unique_ptr
  // still frees it.
  pAnimation.release();
  return 0;
}

void MGAnimatedCursor::ShowAnimation(const str& sName) {
  TPlatform* pPlatform = TPlatform::GetInstance();
  MGAnimatedCursor* pCursor = GetInstance();
  if (!pPlatform || !pCursor || !pPlatform->IsForeground()) return;
  // Asking again for the animation already shown does nothing, so repeated calls do not restart it
  // at frame 0.
  if (pCursor->GetAnimationName() != sName) HX2D_REPORT(pCursor->SetAnimation(sName));
}
