/*
 * Fades a subtree depth first: each visited window is handled before a second fader with the same
 * alpha walks its children.
 */
#include "sdk/ui/TWindowFader.h"

#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"

bool TWindowFader::Process(TWindow* pWindow) {
  if (pWindow->IsKindOf(TText::ClassId())) static_cast<TText*>(pWindow)->SetAlpha(m_fAlpha);
  else if (pWindow->IsKindOf(TImage::ClassId())) static_cast<TImage*>(pWindow)->SetAlpha(m_fAlpha);
  TWindowFader inner(m_fAlpha);
  pWindow->ForEachChild(&inner, false);
  return true;
}
