/*
 * Presents sprites as images. The base class forwards visibility, alpha and position to the one
 * sprite it holds, while the still image can also take its pixels from a texture database's
 * animated sprite. Whether a database pointer is set decides which source drawing, hit tests and
 * measurements use. With a database, the image's own sprite still supplies the placement: its spec
 * is combined with the caller's and handed to the database sprite.
 */
#include "engine/render/HX2DImage.h"

#include <cmath>
#include <utility>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DTextureDatabase.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/gfx/TTexture.h"

// Undoes AttachTo, so that the parent does not go on holding the sprite as a child once its image
// is gone.
HX2DSpriteImage::~HX2DSpriteImage() {
  if (m_pBaseSprite && m_pBaseSprite->GetParent()) m_pBaseSprite->GetParent()->RemoveChild(m_pBaseSprite.get());
}

void HX2DSpriteImage::SetVisible(const bool& bVisible) { m_pBaseSprite->SetVisible(bVisible); }
bool HX2DSpriteImage::IsVisible() { return m_pBaseSprite->IsVisible(); }
void HX2DSpriteImage::SetAlpha(const float& fAlpha) { m_pBaseSprite->SetAlpha(fAlpha); }
float HX2DSpriteImage::GetAlpha() { return m_pBaseSprite->GetAlpha(); }

void HX2DSpriteImage::SetPosition(const int& x, const int& y) {
  m_pBaseSprite->SetPosition(static_cast<float>(x), static_cast<float>(y));
}
void HX2DSpriteImage::SetPosition(const float& x, const float& y) { m_pBaseSprite->SetPosition(x, y); }
void HX2DSpriteImage::SetPosition(const TVec2& position) { m_pBaseSprite->SetPosition(position.x, position.y); }
void HX2DSpriteImage::SetPosition(const TPoint& position) {
  m_pBaseSprite->SetPosition(static_cast<float>(position.x), static_cast<float>(position.y));
}
TVec2 HX2DSpriteImage::GetPosition() { return m_pBaseSprite->GetPosition(); }

// A null parent is ignored: it does not detach the sprite from the parent it already has.
void HX2DSpriteImage::AttachTo(std::shared_ptr<TSprite> pParent) {
  if (pParent) pParent->AddChild(m_pBaseSprite);
}

TPoint HX2DSpriteImage::GetTextureInternalSize() {
  const TTexture* pTexture = m_pBaseSprite->GetCurrentTexture();
  return pTexture ? pTexture->GetInternalSize() : TPoint();
}

// m_pSprite is the same sprite the base class holds, so the inherited setters act on it in both
// modes.
HX2DImage::HX2DImage() : HX2DSpriteImage(TSprite::Create(0, nullptr)) { m_pSprite = GetSprite(); }

std::shared_ptr<TAnimatedSprite> HX2DImage::DatabaseSprite() {
  if (!m_pTextureDatabase) return nullptr;
  std::shared_ptr<TAnimatedSprite> pSprite = m_pDatabaseSprite.lock();
  // The database sprite has a single current frame, so it is set again before each use; otherwise
  // an image would show whichever frame was chosen last. The returned pointer keeps the sprite
  // alive while the caller works with it.
  if (pSprite) pSprite->SetCurrentFrame(m_iFrame);
  return pSprite;
}

void HX2DImage::Draw(TDrawSpec spec, int iDepth) {
  // spec is a copy, so the caller's matrix keeps its fractions. A translation of 10.7 becomes 10,
  // and -10.7 becomes -10.
  spec.m_Matrix.m[2][0] = std::trunc(spec.m_Matrix.m[2][0]);
  spec.m_Matrix.m[2][1] = std::trunc(spec.m_Matrix.m[2][1]);
  if (!m_pTextureDatabase) {
    m_pSprite->Draw(spec, iDepth);
    return;
  }
  // The image's own sprite is not drawn on this path, so its visibility has to be tested here.
  if (!m_pSprite->IsVisible()) return;
  if (std::shared_ptr<TAnimatedSprite> pDatabase = DatabaseSprite())
    pDatabase->Draw(TDrawSpec::Combine(std::as_const(*m_pSprite).GetSpec(), spec), -1);
}

bool HX2DImage::HitTest(const TPoint& point, const TDrawSpec& spec, int iAlphaTest) {
  if (!m_pTextureDatabase) return m_pSprite->HitTest(point, spec, iAlphaTest, -1);
  std::shared_ptr<TAnimatedSprite> pDatabase = DatabaseSprite();
  return pDatabase &&
         pDatabase->HitTest(point, TDrawSpec::Combine(std::as_const(*m_pSprite).GetSpec(), spec), iAlphaTest, -1);
}

TRect HX2DImage::GetRect() {
  if (!m_pTextureDatabase) return m_pSprite->GetRect();
  std::shared_ptr<TAnimatedSprite> pDatabase = DatabaseSprite();
  if (!pDatabase) return TRect();
  return pDatabase->GetRect(std::as_const(*m_pSprite).GetSpec(), -1);
}

int HX2DImage::GetWidth() {
  if (m_pTextureDatabase) {
    std::shared_ptr<TAnimatedSprite> pDatabase = DatabaseSprite();
    return pDatabase && pDatabase->GetAnimatedTexture() ? pDatabase->GetAnimatedTexture()->GetWidth(m_iFrame) : 0;
  }
  return m_pSprite->GetTexture() ? m_pSprite->GetTexture()->GetWidth() : 0;
}

int HX2DImage::GetHeight() {
  if (m_pTextureDatabase) {
    std::shared_ptr<TAnimatedSprite> pDatabase = DatabaseSprite();
    return pDatabase && pDatabase->GetAnimatedTexture() ? pDatabase->GetAnimatedTexture()->GetHeight(m_iFrame) : 0;
  }
  return m_pSprite->GetTexture() ? m_pSprite->GetTexture()->GetHeight() : 0;
}

ErrorCodeID HX2DImage::SetTexture(str sPath, int iFrame) {
  if (iFrame == -1) {
    std::shared_ptr<TTexture> pTexture = TTexture::Get(sPath, 0);
    HX2D_CHECK(pTexture != NULL, ERROR_NULL_POINTER);
    m_pSprite->SetTexture(pTexture);
    return 0;
  }
  HX2DTextureDatabase* pTextureDatabase =
      dynamic_cast<HX2DTextureDatabase*>(HX2DObjectManager::GetObject(Class::HX2D_TEXTURE_DATABASE, sPath));
  // An object of another type under that name casts to null and is refused here, before any member
  // changes, so a failed call leaves the earlier picture in place.
  HX2D_CHECK(pTextureDatabase != NULL, ERROR_NULL_POINTER);
  m_pTextureDatabase = pTextureDatabase;
  m_pDatabaseSprite = pTextureDatabase->GetSprite();
  m_iFrame = iFrame;
  // The sprite itself is unchanged, but it no longer shows its own picture: what was kept of it no longer holds.
  m_pSprite->MarkChanged();
  return 0;
}

ErrorCodeID HX2DImage::SetTexture(std::shared_ptr<TTexture> pRef) {
  HX2D_CHECK(pRef != NULL, ERROR_NULL_POINTER);
  m_pSprite->SetTexture(pRef);
  return 0;
}
