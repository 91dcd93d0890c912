/*
 * Runs one object of the shop scene. Create builds its pictures under the scene's sprite, copies
 * the descriptor's data and registers the object; each Update then picks the picture and place for
 * the scene's current fill and moves the effects along. Drawing, hovering and clicking all ask
 * IsInDrawWindow first. Whether the object is cleanable is known in three places, its own flag,
 * the count shared by all shop objects and the tips, so a change has to go through SetCleanable to
 * keep them in step.
 */
#include "game/world/MGShopObject.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/core/HX2DFile.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGAnimatedCursor.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/world/MGShopBackground.h"
#include "sdk/gfx/TSprite.h"

// Raised by Create and SetCleanable, lowered by SetCleanable and the destructor; both of those
// test for zero first, so it cannot go negative.
int MGShopObject::s_iCleanableCount = 0;
str MGShopObject::s_sShopButtonName;

namespace {

// Each row gives the Lua name, the member and its default; the two offset rows fill the two axes
// of one vector. The defaults repeat those of MGShopObjectData and should change with them. The
// maximum is 101 because the window excludes its upper end: at a fill of 100 the object still
// shows, which a maximum of 100 would prevent.
const HX2DField<MGShopObjectData> kShopObjectFields[] = {
    {"layer", &MGShopObjectData::m_iShopLayer, 0, HX2DFieldFlags::LOAD_ONLY},
    {"cleanable", &MGShopObjectData::m_bCleanable, false, HX2DFieldFlags::LOAD_ONLY},
    {"has_fx", &MGShopObjectData::m_bHasFx, true, HX2DFieldFlags::LOAD_ONLY},
    {"fx_offset_x", &MGShopObjectData::m_vFxOffset, HX2DAxis::X, HX2DFieldFlags::LOAD_ONLY},
    {"fx_offset_y", &MGShopObjectData::m_vFxOffset, HX2DAxis::Y, HX2DFieldFlags::LOAD_ONLY},
    {"draw_percentage_min", &MGShopObjectData::m_fDrawPercentageMin, 0.f, HX2DFieldFlags::LOAD_ONLY},
    {"draw_percentage_max", &MGShopObjectData::m_fDrawPercentageMax, 101.f, HX2DFieldFlags::LOAD_ONLY},
};

const char kCleanableFx[] = "fx/fx_boutique_4.lua";
const char kCleanedFx[] = "fx/fx_boutique_fee_vert.lua";
const char kShopDialog[] = "scripts/shopdialog.lua";

// Worked out on each call and not kept, so the effects follow when the screen size changes.
TVec2 ScreenCentre() {
  return TVec2(static_cast<float>(MGSettings::GetScreenWidth()) * 0.5f,
               static_cast<float>(MGSettings::GetScreenHeight()) * 0.5f);
}

// Shown now with the test's visibility, the one before put back afterwards.
template <class F>
bool WithVisible(MGShopObject& object, F test) {
  const bool bWasVisible = object.IsVisible();
  object.SetVisible(true);
  const bool bHit = test();
  object.SetVisible(bWasVisible);
  return bHit;
}

} // namespace

MGShopObjectDesc::~MGShopObjectDesc() {
  // The objects made from this descriptor are unaffected: AddPosition stored the key and the place
  // by value.
  for (HX2DPositionMultipleDesc* pPosition : m_lPositionDescs) delete pPosition;
  m_lPositionDescs.clear();
}

MGShopObject::MGShopObject() = default;

MGShopObject::~MGShopObject() {
  DropEffect(m_pStateFx);
  DropEffect(m_pCleanFx);
  if (m_bCleanable && s_iCleanableCount > 0) --s_iCleanableCount;
  // The scene holds plain pointers, so an object that did not sign off would leave a dangling one.
  // The scene may already be gone, hence the test.
  if (MGShopBackground* pScene = MGShopBackground::GetInstance()) pScene->RemoveObject(this);
}

ErrorCodeID MGShopObject::LoadFromLua(TLuaTable* pTable, MGShopObjectDesc* pDesc) {
  HX2D_CHECK(pTable != NULL && pDesc != NULL, ERROR_NULL_POINTER);
  HX2DLoadFields(pTable, *pDesc, kShopObjectFields);
  return 0;
}

ErrorCodeID MGShopObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DMultiRenderableObject::Create( pDesc ));
  HX2D_OWN_DESC(const MGShopObjectDesc, pShopDesc, pDesc);
  MGShopBackground* pScene = MGShopBackground::GetInstance();
  std::shared_ptr<TSprite> pShopSprite = pScene ? pScene->GetShopSprite() : nullptr;
  for (auto& image : m_lImages) {
    HX2DImageInterface* pImage = image.second;
    if (pShopSprite) pImage->AttachTo(pShopSprite);
    if (pImage->GetSprite()) pImage->GetSprite()->SetLayer(pShopDesc->m_iShopLayer);
  }
  // The reference point of plain pictures, as static objects place theirs.
  for (HX2DImageMultipleDesc* pImageDesc : pShopDesc->m_lImageDescs) {
    // Only entries with frame -1 and at least one given coordinate take part.
    if (pImageDesc->m_iTextureFrame != -1 || !(pShopDesc->m_bUseRefPointX || pShopDesc->m_bUseRefPointY)) continue;
    for (auto& image : m_lImages) {
      if (image.first != pImageDesc->m_fMinimumPercent || !image.second->GetSprite()) continue;
      TVec2 vRefPoint = pShopDesc->m_vRefPoint;
      // A coordinate that was not given falls back to the middle of the picture: with a width of
      // 200, x becomes 100.
      if (!pShopDesc->m_bUseRefPointX) vRefPoint.x = static_cast<float>(image.second->GetWidth()) * 0.5f;
      if (!pShopDesc->m_bUseRefPointY) vRefPoint.y = static_cast<float>(image.second->GetHeight()) * 0.5f;
      image.second->GetSprite()->GetSpec().SetRefPoint(vRefPoint);
    }
  }
  // Gives the object a picture before its first Update.
  if (!m_lImages.empty()) SelectImage(m_lImages.front().first);
  for (const HX2DPositionMultipleDesc* pPosition : pShopDesc->m_lPositionDescs)
    AddPosition(pPosition->m_vPosition, pPosition->m_fKey);
  if (!m_lPositions.empty()) SelectPosition(m_lPositions.front().first);
  if (m_pImageInterface && m_pImageInterface->GetSprite()) m_pImageInterface->GetSprite()->SetLayer(pShopDesc->m_iShopLayer);
  // Copies only the MGShopObjectData part. It must come before the lines below, which read the
  // cleanable flag and the layer from the object itself.
  static_cast<MGShopObjectData&>(*this) = *pShopDesc;
  // SetCleanable would not do here: the flag is already set, so it would count nothing, yet it
  // would highlight the button and call the tutorial for an object that is merely loading.
  if (m_bCleanable) {
    ++s_iCleanableCount;
    TellTheTips(true);
  }
  if (pScene) pScene->AddObject(m_iShopLayer, this);
  return 0;
}

// Keeps the list in descending key order, which Update's search relies on: keys added as 0, 50, 20
// end up as 50, 20, 0. An equal key goes after the one already there, so SelectPosition finds the
// first one added.
void MGShopObject::AddPosition(const TVec2& vPosition, const float& fKey) {
  auto it = m_lPositions.begin();
  while (it != m_lPositions.end() && !(it->first < fKey)) ++it;
  m_lPositions.insert(it, std::make_pair(fKey, vPosition));
}

// Expects a key taken from the list, since it compares floats exactly; an unknown key leaves the
// object where it is.
void MGShopObject::SelectPosition(const float& fKey) {
  for (const auto& position : m_lPositions) {
    if (position.first != fKey) continue;
    m_fCurrentPositionKey = fKey;
    SetPosition(position.second, false);
    return;
  }
}

bool MGShopObject::IsInDrawWindow() const {
  const MGIGame* pGame = MGIGame::Get();
  const MGShopBackground* pScene = MGShopBackground::GetInstance();
  if (!pGame || !pScene || pGame->GetGameState() != GameState::SHOP) return false;
  const float fFill = pScene->GetFillPercentage();
  // The lower end is included and the upper one is not, so objects with windows [0, 50) and [50,
  // 101) swap at exactly 50 without both showing.
  return m_fDrawPercentageMin <= fFill && fFill < m_fDrawPercentageMax;
}

TDrawSpec MGShopObject::SpecFor(bool bParentSpec) { return bParentSpec ? GetParentDrawSpec() : TDrawSpec(); }

void MGShopObject::Draw(int iDepth, bool bParentSpec) {
  if (!IsInDrawWindow() || !m_pImageInterface) return;
  m_pImageInterface->Draw(SpecFor(bParentSpec), iDepth);
}

void MGShopObject::DrawEffects(int iDepth, bool) {
  if (!IsInDrawWindow() || !m_pImageInterface) return;
  // The effects stand on the screen already (they emit where the object is shown).
  if (m_pStateFx) m_pStateFx->Draw(TDrawSpec(), iDepth);
  if (m_pCleanFx) m_pCleanFx->Draw(TDrawSpec(), iDepth);
}

bool MGShopObject::HitTestShown(const TPoint& point) {
  return WithVisible(*this, [&] { return HitTest(point, GetParentDrawSpec()); });
}

bool MGShopObject::OnMouseOver(const TPoint& point) {
  if (!IsInDrawWindow() || !m_bCleanable) return false;
  if (!HitTestShown(point)) return false;
  MGAnimatedCursor* pCursor = MGAnimatedCursor::GetInstance();
  // Set only when another animation is running, so moving over the object does not set it again
  // each time.
  if (pCursor && pCursor->GetAnimationName() != "balai") HX2D_REPORT(pCursor->SetAnimation( "balai" ));
  return true;
}

void MGShopObject::OpenShopDialog(bool bCleaned) {
  MGIQuestInterface* pInterface = MGIQuestInterface::Get();
  if (!pInterface) return;
  if (bCleaned) {
    HX2D_REPORT(pInterface->QueueDialog( kShopDialog, {{"body", GetName()}, {"cleaned", true}} ));
  } else {
    HX2D_REPORT(pInterface->QueueDialog( kShopDialog, {{"body", GetName()}} ));
  }
}

bool MGShopObject::OnClick(const TPoint& point) {
  if (!IsInDrawWindow() || !m_bHasFx) return false;
  if (m_bCleanable) {
    // Unlike WithVisible, this puts the old visibility back only after a miss. A cleaned object
    // stays visible and so passes the IsVisible test below on later clicks.
    const bool bWasVisible = IsVisible();
    SetVisible(true);
    if (!HitTest(point, GetParentDrawSpec())) {
      SetVisible(bWasVisible);
      return false;
    }
    OpenShopDialog(true);
    SetCleanable(false);
    DropEffect(m_pCleanFx);
    m_pCleanFx = AddEffect(kCleanedFx);
    return true;
  }
  if (!IsVisible() || !HitTest(point, GetParentDrawSpec())) return false;
  OpenShopDialog(false);
  return true;
}

void MGShopObject::SetCleanable(bool b) {
  if (b) {
    if (MGIBottomHUD* pHUD = MGIBottomHUD::Get()) pHUD->HighlightButton(s_sShopButtonName, false);
    if (MGITutorial* pTutorial = MGITutorial::Get()) pTutorial->DisplayTutorialCallback("TUTO_shop_new_object", "");
  }
  // The count moves only on a real change: two calls with true raise it once. The highlight and
  // the tutorial call above run on both.
  if (m_bCleanable && !b) {
    if (s_iCleanableCount > 0) --s_iCleanableCount;
  } else if (!m_bCleanable && b) {
    ++s_iCleanableCount;
  }
  // Compares with the old flag, so it has to come before the assignment.
  if (m_bCleanable != b) TellTheTips(b);
  m_bCleanable = b;
}

void MGShopObject::TellTheTips(bool bCleanable) const {
  // While something waits to be cleaned the faery now and then points the player to the shop.
  if (MGITips* pTips = MGITips::Get()) pTips->SetShopObjectCleanable(GetName(), bCleanable);
}

std::shared_ptr<HX2DFx> MGShopObject::AddEffect(const char* sScript) {
  const int iLayer = m_pImageInterface && m_pImageInterface->GetSprite() ? m_pImageInterface->GetSprite()->GetLayer() : 0;
  // The offset is cut toward zero: 12.7 gives 12 and -12.7 gives -12.
  std::shared_ptr<HX2DFx> pFx = HX2DFx::Create(iLayer, sScript, 0, static_cast<int>(std::trunc(m_vFxOffset.x)),
                                              static_cast<int>(std::trunc(m_vFxOffset.y)));
  pFx->m_bScreenFixed = true;
  // On a 1024 x 768 screen, a place of (100, -50) gives (612, 334).
  pFx->m_vWorldPoint = ScreenCentre() + m_vPosition;
  return pFx;
}

void MGShopObject::DropEffect(std::shared_ptr<HX2DFx>& pFx) {
  if (!pFx) return;
  // Hidden first because another holder of the shared pointer could keep the effect alive after
  // the reset.
  pFx->SetVisible(false);
  pFx.reset();
}

ErrorCodeID MGShopObject::Update(float fDt) {
  m_bInRenderingList = false;
  const bool bInWindow = IsInDrawWindow();
  if (bInWindow) {
    const float fFill = MGShopBackground::GetInstance()->GetFillPercentage();
    // The first key not above the fill is the highest such key only if the list descends: with 60,
    // 30, 0 and a fill of 45 it stops at 30.
    auto itFindDisplay = m_lImages.begin();
    while (itFindDisplay != m_lImages.end() && itFindDisplay->first > fFill) ++itFindDisplay;
    if (itFindDisplay == m_lImages.end()) {
      // Reported once for the object: the same fill comes back every frame.
      if (!m_bMissingReported) {
        m_bMissingReported = true;
        HX2DReport(ERROR_UPDATE_FAILED, "itFindDisplay != m_lImages.end()", __LINE__, __FILE__);
      }
      return 0;
    }
    if (itFindDisplay->first != m_fCurrentKey || !m_pImageInterface) SelectImage(itFindDisplay->first);
    if (!m_lPositions.empty()) {
      auto itFindPos = m_lPositions.begin();
      while (itFindPos != m_lPositions.end() && itFindPos->first > fFill) ++itFindPos;
      if (itFindPos == m_lPositions.end()) {
        // Shares its flag with the picture search, so an object reports one of the two at most.
        if (!m_bMissingReported) {
          m_bMissingReported = true;
          HX2DReport(ERROR_UPDATE_FAILED, "itFindPos != m_lPositions.end()", __LINE__, __FILE__);
        }
        return 0;
      }
      // Compares places and not keys: when two keys share a place, nothing is set and the current
      // key stays the earlier one.
      if (itFindPos->second != m_vPosition) SelectPosition(itFindPos->first);
    }
  }
  if (!m_bHasFx) return 0;

  // Only an object waiting to be cleaned sparkles: a sparkle is what tells the player which one to click.
  const bool bSparkles = bInWindow && m_bCleanable;
  if (m_pStateFx && !bSparkles) DropEffect(m_pStateFx);
  if (bSparkles && !m_pStateFx) m_pStateFx = AddEffect(kCleanableFx);
  // Runs after the place was chosen, so the effects stand at this frame's position.
  for (std::shared_ptr<HX2DFx>* ppFx : {&m_pStateFx, &m_pCleanFx}) {
    if (!*ppFx) continue;
    (*ppFx)->m_vWorldPoint = ScreenCentre() + m_vPosition;
    (*ppFx)->Update(fDt);
  }
  if (m_pCleanFx && m_pCleanFx->IsDone()) DropEffect(m_pCleanFx);
  return 0;
}

ErrorCodeID MGShopObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DMultiRenderableObject::Save( pFile ));
  // Uses the name the field table loads, in the form of a Lua table entry.
  str sSave = lw::Format("cleanable = %s,\n", m_bCleanable ? "true" : "false");
  return HX2DWriteSaveLine(pFile, sSave);
}
