/*
 * Builds up to four picture windows while the button initialises and hands each to the SDK child
 * it decorates. The members keep plain pointers to them, null for an undecorated state. On a mouse
 * state change, every animation is stopped before the one for the new state starts.
 */
#include "game/ui/MGAnimatedButton.h"

#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "engine/render/HX2DImage.h"
#include "game/ui/MGAnimatedWindow.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/ui/TWindowStyle.h"

MGAnimatedButton::MGAnimatedButton() = default;
MGAnimatedButton::~MGAnimatedButton() = default;

bool MGAnimatedButton::Decorate(const str& sAnimation, const char* sChild, bool bWarnMissing,
                                MGAnimatedWindow*& pMember) {
  TWindow* pWindow = GetChildWindow(sChild, 1);
  if (!pWindow) {
    if (bWarnMissing) {
      HX2D_WARNING(lw::Format("the animated button \"%s\" has no picture \"%s\" to decorate: that state stays plain",
                              GetName().c_str(), sChild).c_str());
    }
    return true;
  }
  // No key set: true, so that the caller goes on with the next state.
  if (sAnimation.empty()) return true;
  std::unique_ptr<MGAnimatedWindow> pState(new MGAnimatedWindow());
  // An animation is looked up first; a name that gives none is loaded as a still texture.
  if (std::shared_ptr<TAnimatedTexture> pRef = m_mAssets.GetAnimatedTexture(sAnimation)) {
    std::unique_ptr<HX2DAnimatedImage> pImage(new HX2DAnimatedImage());
    if (HX2D_REPORT(pImage->SetTexture( pRef )) != 0) return false;
    if (HX2D_REPORT(pState->SetAnimatedImage( pImage.release() )) != 0) return false;
  } else {
    std::unique_ptr<HX2DImage> pImage(new HX2DImage());
    if (HX2D_REPORT(pImage->SetTexture( m_mAssets.GetTexture( sAnimation ) )) != 0) return false;
    if (HX2D_REPORT(pState->SetImage( pImage.release() )) != 0) return false;
  }
  // The member is set only once the picture is in place, so a failure leaves it null and the
  // unique_ptr frees the window. From here the child owns it.
  pMember = pState.release();
  pWindow->AdoptChild(pMember);
  return true;
}

void MGAnimatedButton::PostChildrenInit(TWindowStyle& style) {
  TButton::PostChildrenInit(style);
  // A failed state skips those after it: if "image_up" fails, the two down decorations stay and
  // both up members remain null.
  if (!Decorate(style.GetString("image_down", ""), "image1", true, m_pDown)) return;
  if (!Decorate(style.GetString("image_downhover", ""), "image3", false, m_pDownHover)) return;
  if (!Decorate(style.GetString("image_up", ""), "image0", true, m_pUp)) return;
  Decorate(style.GetString("image_uphover", ""), "image2", true, m_pUpHover);
}

ErrorCodeID MGAnimatedButton::StopAllAnims() {
  for (MGAnimatedWindow* pState : {m_pDown, m_pDownHover, m_pUp, m_pUpHover}) {
    if (pState && pState->IsAnimated()) HX2D_CALL(pState->StopAnim());
  }
  return 0;
}

void MGAnimatedButton::StateUpdate(EMouseState eNew, EMouseState ePrevious) {
  TButton::StateUpdate(eNew, ePrevious);
  if (eNew == ePrevious) return;
  if (HX2D_REPORT(StopAllAnims()) != 0) return;
  MGAnimatedWindow* pPlay = nullptr;
  // A pressed button that is on plays the up picture, one that is off the down picture. States
  // other than down and hover only stop what ran.
  if (eNew == kMouseDown) pPlay = IsOn() ? m_pUp : m_pDown;
  else if (eNew == kMouseHover) pPlay = IsOn() ? m_pDownHover : m_pUpHover;
  if (pPlay && pPlay->IsAnimated()) HX2D_REPORT(pPlay->PlayAnim());
}
