#include "game/ui/MGHighlightButton.h"

#include <memory>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ui/MGAnimatedWindow.h"
#include "game/ui/MGEnableHighlightAnimSpider.h"
#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

MGHighlightButton::MGHighlightButton() = default;
MGHighlightButton::~MGHighlightButton() = default;

void MGHighlightButton::PostChildrenInit(TWindowStyle& style) {
  MGAnimatedButton::PostChildrenInit(style);
  const str sAnimation = style.GetString("highlight_anim", "");
  if (!sAnimation.empty()) {
    std::shared_ptr<TAnimatedTexture> pTexture = m_mAssets.GetAnimatedTexture(sAnimation);
    // Without its glow the button never highlights, and needs no tick either.
    if (HX2D_REPORT_IF(pTexture != NULL, ERROR_NULL_POINTER) != 0) return;
    std::unique_ptr<HX2DAnimatedImage> pHighlightAnimImage(new HX2DAnimatedImage());
    if (HX2D_REPORT(pHighlightAnimImage->SetTexture( pTexture )) != 0) return;
    std::unique_ptr<MGAnimatedWindow> pWindow(new MGAnimatedWindow());
    if (HX2D_REPORT(pWindow->SetAnimatedImage( pHighlightAnimImage.release() )) != 0) return;
    m_pHighlightAnim = pWindow.release();
    AdoptChild(m_pHighlightAnim);
    m_pHighlightAnim->SetWindowDepth(kDepthFront);
    // A text written on the button stays readable while it glows: drawn after (over) the glow.
    std::vector<TWindow*> vTexts;
    for (TWindow* pChild : GetChildren()) {
      if (pChild->IsKindOf(TText::ClassId())) vTexts.push_back(pChild);
    }
    for (TWindow* pText : vTexts) pText->SetWindowDepth(kDepthFront);
    // Not drawn until a highlight starts: the button's own pictures show the states until then.
    m_pHighlightAnim->SetEnabled(false);
  }
  StartWindowAnimation(33, true, true, false);
}

ErrorCodeID MGHighlightButton::StartHighlight(bool bLoop) {
  HX2D_CHECK(m_pHighlightAnim != NULL, ERROR_NULL_POINTER);
  HX2D_CALL(m_pHighlightAnim->PlayAnim());
  MGEnableHighlightAnimSpider spider(m_pHighlightAnim, true);
  ForEachChild(&spider, false);
  m_bLoop = bLoop;
  return 0;
}

bool MGHighlightButton::OnTaskAnimate() {
  if (m_bLoop && m_pHighlightAnim && !m_pHighlightAnim->IsPlaying()) HX2D_REPORT(StartHighlight( true ));
  return true;
}

void MGHighlightButton::StateUpdate(EMouseState eNew, EMouseState ePrevious) {
  m_bLoop = false;
  // Any change under the pointer ends the glow at once: the button's own children come back first, so that the
  // state picture shown next is the SDK's choice.
  if (m_pHighlightAnim && m_pHighlightAnim->IsEnabled()) {
    HX2D_REPORT(m_pHighlightAnim->StopAnim());
    MGEnableHighlightAnimSpider spider(m_pHighlightAnim, false);
    ForEachChild(&spider, false);
  }
  MGAnimatedButton::StateUpdate(eNew, ePrevious);
}
