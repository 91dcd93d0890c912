/*
 * Keeps several images in one list sorted by key and lets the inherited image pointer refer to the
 * entry now shown. Create fills the list from the description, with each image hidden, and
 * SelectImage then decides which one appears. The list owns the images and the inherited pointer
 * only borrows one, so removal clears that pointer before the image it refers to is deleted.
 */
#include "engine/render/HX2DMultiRenderableObject.h"

#include <memory>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "engine/render/HX2DImage.h"

namespace {

// The entries built by the Lua constructors Image{} and Position{}: read, never saved (their owner's block
// rebuilds them from its level script).
const HX2DField<HX2DImageMultipleDesc> kImageFields[] = {
    {"file", &HX2DImageMultipleDesc::m_sFilePath, "", HX2DFieldFlags::LOAD_ONLY},
    {"frame_number", &HX2DImageMultipleDesc::m_iTextureFrame, -1, HX2DFieldFlags::LOAD_ONLY},
    {"minimum_percent", &HX2DImageMultipleDesc::m_fMinimumPercent, 0.f, HX2DFieldFlags::LOAD_ONLY},
};

const HX2DField<HX2DPositionMultipleDesc> kPositionFields[] = {
    {"positionX", &HX2DPositionMultipleDesc::m_vPosition, HX2DAxis::X, HX2DFieldFlags::LOAD_ONLY},
    {"positionY", &HX2DPositionMultipleDesc::m_vPosition, HX2DAxis::Y, HX2DFieldFlags::LOAD_ONLY},
    {"minimum_percent", &HX2DPositionMultipleDesc::m_fKey, 0.f, HX2DFieldFlags::LOAD_ONLY},
};

} // namespace

ErrorCodeID HX2DImageMultipleDesc::LoadFromLua(TLuaTable* pTable, HX2DImageMultipleDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kImageFields);
  return 0;
}

// The key is read from "minimum_percent", the same Lua name the images use for theirs.
ErrorCodeID HX2DPositionMultipleDesc::LoadFromLua(TLuaTable* pTable, HX2DPositionMultipleDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kPositionFields);
  return 0;
}

HX2DMultiRenderableObjectDesc::~HX2DMultiRenderableObjectDesc() {
  for (HX2DImageMultipleDesc* pDesc : m_lImageDescs) delete pDesc;
}

// The base destructor deletes the inherited image, so it must find null here, the list having
// already freed that image.
HX2DMultiRenderableObject::~HX2DMultiRenderableObject() {
  RemoveAllImages();
  m_pImageInterface = nullptr;
}

ErrorCodeID HX2DMultiRenderableObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DRenderableObject::Create( pDesc ));
  HX2D_OWN_DESC(const HX2DMultiRenderableObjectDesc, pMultiDesc, pDesc);
  for (HX2DImageMultipleDesc* pImageDesc : pMultiDesc->m_lImageDescs) {
    // Owned here until the list takes it, so an image whose texture fails does not leak.
    std::unique_ptr<HX2DImage> pImageInterface = std::make_unique<HX2DImage>();
    HX2D_CALL(pImageInterface->SetTexture( pImageDesc->m_sFilePath, pImageDesc->m_iTextureFrame ));
    // The base Create set the position while the list was still empty, so each new image is placed
    // here.
    pImageInterface->SetPosition(pMultiDesc->m_vPosition);
    AddImage(pImageInterface.release(), pImageDesc->m_fMinimumPercent);
  }
  return 0;
}

// Stops at the first smaller key: with 100, 50 and 0 stored, a second 50 goes after the first one
// and before 0.
void HX2DMultiRenderableObject::AddImage(HX2DImageInterface* pImage, const float& fKey) {
  auto it = m_lImages.begin();
  while (it != m_lImages.end() && !(it->first < fKey)) ++it;
  m_lImages.insert(it, std::make_pair(fKey, pImage));
  pImage->SetVisible(false);
}

void HX2DMultiRenderableObject::RemoveAllImages() {
  for (auto& entry : m_lImages) {
    // The current image goes with the others: nothing may draw it after this.
    if (entry.second == m_pImageInterface) m_pImageInterface = nullptr;
    delete entry.second;
  }
  m_lImages.clear();
}

void HX2DMultiRenderableObject::RemoveImage(const float& fKey) {
  for (auto it = m_lImages.begin(); it != m_lImages.end(); ++it) {
    if (it->first != fKey) continue;
    if (it->second == m_pImageInterface) m_pImageInterface = nullptr;
    delete it->second;
    // Erasing invalidates the iterator, so the loop ends here; a later image with an equal key
    // stays.
    m_lImages.erase(it);
    return;
  }
}

void HX2DMultiRenderableObject::SelectImage(const float& fKey) {
  if (m_pImageInterface) m_pImageInterface->SetVisible(false);
  for (auto& entry : m_lImages) {
    if (entry.first != fKey) continue;
    m_pImageInterface = entry.second;
    m_fCurrentKey = fKey;
    m_pImageInterface->SetVisible(m_bVisible);
    return;
  }
}

void HX2DMultiRenderableObject::SetPosition(const TVec2& position, const bool& bUpdateQuadTree) {
  m_vPosition = position;
  // Hidden images move too, so one selected later already stands in the right place.
  for (auto& entry : m_lImages) entry.second->SetPosition(position);
  if (bUpdateQuadTree) MoveInQuadTree();
}

void HX2DMultiRenderableObject::SetVisible(const bool& bVisible) {
  m_bVisible = bVisible;
  if (m_pImageInterface) m_pImageInterface->SetVisible(bVisible);
}
