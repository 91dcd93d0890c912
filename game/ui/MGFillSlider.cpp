#include "game/ui/MGFillSlider.h"

#include "engine/core/HX2DError.h"
#include "engine/lua/HX2DLuaCaller.h"
#include "game/core/MGHost.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

// Upright pieces are nudged onto the rail once turned: the caps by 4 pixels inward, the middle 1 pixel across.
const float kCapNudge = 4.f;
const float kMiddleNudge = 1.f;

} // namespace

MGFillSlider::MGFillSlider() = default;
MGFillSlider::~MGFillSlider() = default;

MGFillSlider::PieceArt MGFillSlider::LoadPiece(const str& sPath, bool bTurned) {
  PieceArt art;
  if (sPath.empty()) return art;
  art.pTexture = TTexture::Get(sPath);
  if (!art.pTexture) return art;
  float fWidth = static_cast<float>(art.pTexture->GetWidth());
  float fHeight = static_cast<float>(art.pTexture->GetHeight());
  art.fLength = bTurned ? fHeight : fWidth;
  art.fCross = bTurned ? fWidth : fHeight;
  return art;
}

void MGFillSlider::Init(TWindowStyle& style) {
  TSlider::Init(style);
  m_bTurned = style.GetBool("hslider", false);
  m_Start = LoadPiece(style.GetString("railfilledbot", ""), m_bTurned);
  m_Middle = LoadPiece(style.GetString("railfilledmid", ""), m_bTurned);
  m_End = LoadPiece(style.GetString("railfilledtop", ""), m_bTurned);
  m_sOnMouseUp = style.GetString("onmouseup", "");
  m_sChangeCallback = style.GetString("slider_change_callback", "");
  m_bUserModif = style.GetBool("user_modif", true);
}

MGFillSlider::Fill MGFillSlider::ComputeFill(float fValue) const {
  Fill fill;
  const float fWidth = static_cast<float>(GetWindowWidth());
  const float fMiddleY = static_cast<float>(GetWindowHeight()) * 0.5f;
  const float fFilled = fValue * fWidth;
  // The middle runs from the end of the start cap to the start of the end cap, wherever the caps were nudged: a
  // strip of bare rail between two pieces would show as a dark seam in the fill.
  const float fNudge = m_bTurned ? kCapNudge : 0.f;

  fill.start.fCentreX = m_Start.fLength * 0.5f + fNudge;
  fill.start.fCentreY = fMiddleY;
  fill.start.bDrawn = m_Start.pTexture && fFilled >= m_Start.fLength;

  fill.end.fCentreX = fWidth - m_End.fLength * 0.5f - fNudge;
  fill.end.fCentreY = fMiddleY;

  float fRest = fFilled - m_Start.fLength - fNudge;
  if (fRest > 0.f) {
    if (fFilled > fWidth - m_End.fLength) {
      fill.end.bDrawn = m_End.pTexture != nullptr;
      fRest = fWidth - m_End.fLength - m_Start.fLength - 2.f * fNudge;
    }
    // A middle with no length cannot be stretched to anything.
    if (m_Middle.pTexture && m_Middle.fLength > 0.f && fRest > 0.f) {
      fill.middle.bDrawn = true;
      fill.middle.fScale = fRest / m_Middle.fLength;
      fill.middle.fCentreX = m_Middle.fLength * fill.middle.fScale * 0.5f + m_Start.fLength + fNudge;
      fill.middle.fCentreY = fMiddleY + (m_bTurned ? kMiddleNudge : 0.f);
    }
  }
  return fill;
}

void MGFillSlider::DrawPiece(const PieceArt& art, const Piece& piece) const {
  if (!piece.bDrawn || !art.pTexture) return;
  const TTexture& texture = *art.pTexture;
  const float fWidth = static_cast<float>(texture.GetWidth());
  const float fHeight = static_cast<float>(texture.GetHeight());
  TDrawSpec spec;
  // Stretched along the rail: the picture's width, or its height once turned onto the rail.
  if (m_bTurned) spec.m_Matrix.Scale(1.f, piece.fScale);
  else spec.m_Matrix.Scale(piece.fScale, 1.f);
  if (m_bTurned) {
    TMat3 quarterTurn;
    quarterTurn.m[0][0] = 0.f;
    quarterTurn.m[0][1] = 1.f;
    quarterTurn.m[1][0] = -1.f;
    quarterTurn.m[1][1] = 0.f;
    spec.m_Matrix = spec.m_Matrix * quarterTurn;
  }
  TRect screen = GetScreenRect();
  spec.m_Matrix = spec.m_Matrix * TMat3::Translation(static_cast<float>(screen.left) + piece.fCentreX,
                                                     static_cast<float>(screen.top) + piece.fCentreY);
  TRenderer::GetInstance()->DrawTexture(texture, lw::TRectF(0.f, 0.f, fWidth, fHeight),
                                        TVec2(fWidth * 0.5f, fHeight * 0.5f), spec);
}

void MGFillSlider::Draw() {
  TSlider::Draw();
  Fill fill = ComputeFill(GetValue());
  DrawPiece(m_Start, fill.start);
  DrawPiece(m_End, fill.end);
  DrawPiece(m_Middle, fill.middle);
}

bool MGFillSlider::RunCallback(const str& sFunction) {
  if (sFunction.empty()) return true;
  TWindowManager* pManager = TWindowManager::GetInstance();
  if (HX2D_REPORT(HX2DLuaCaller::Call(pManager ? pManager->GetScript() : nullptr, sFunction)) == 0) return true;
  MGHost::Get()->SetGameWindowError();
  return false;
}

bool MGFillSlider::OnMouseDown(const TPoint& point) {
  // A bar the player may not move takes the click and stays where the program put it.
  if (!m_bUserModif) return true;
  return TSlider::OnMouseDown(point);
}

bool MGFillSlider::OnMouseMove(const TPoint& point) {
  if (!m_bUserModif) return true;
  if (!RunCallback(m_sChangeCallback)) return false;
  return TSlider::OnMouseMove(point);
}

bool MGFillSlider::OnMouseUp(const TPoint& point) {
  if (!m_bUserModif) return true;
  if (!RunCallback(m_sOnMouseUp)) return false;
  return TSlider::OnMouseUp(point);
}
