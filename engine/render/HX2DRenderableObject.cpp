#include "engine/render/HX2DRenderableObject.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DField.h"
#include "sdk/gfx/TSprite.h"

namespace {

// Missing keys keep the description's values.
const HX2DField<HX2DRenderableObjectData> kRenderableObjectFields[] = {
    {"positionX", &HX2DRenderableObjectData::m_vPosition, HX2DAxis::X},
    {"positionY", &HX2DRenderableObjectData::m_vPosition, HX2DAxis::Y},
    {"visible", &HX2DRenderableObjectData::m_bVisible},
};

} // namespace

HX2DRenderableObject::DestroyHook HX2DRenderableObject::s_pDestroyHook = nullptr;

HX2DRenderableObject::HX2DRenderableObject() = default;

HX2DRenderableObject::~HX2DRenderableObject() {
  if (s_pDestroyHook) s_pDestroyHook(this);
  // A node that still listed the object would hand a freed pointer to the next query.
  QuadTree::Detach(this);
  delete m_pImageInterface;
  m_pImageInterface = nullptr;
  m_AssetMap.Release();
}

void HX2DRenderableObject::OnUnregistered(HX2DObject* pObject) {
  auto* pRenderable = dynamic_cast<HX2DRenderableObject*>(pObject);
  if (pRenderable) QuadTree::Detach(pRenderable);
}

ErrorCodeID HX2DRenderableObject::LoadFromLua(TLuaTable* pTable, HX2DRenderableObjectDesc* pDesc) {
  HX2DLoadFields(pTable, *pDesc, kRenderableObjectFields);
  return 0;
}

ErrorCodeID HX2DRenderableObject::Create(const HX2DObjectDesc* pDesc) {
  HX2D_CALL(HX2DObject::Create( pDesc ));
  HX2D_OWN_DESC(const HX2DRenderableObjectDesc, pRenderableDesc, pDesc);
  // Through the virtual slots, so that the image and the subclasses follow.
  SetVisible(pRenderableDesc->m_bVisible);
  SetPosition(pRenderableDesc->m_vPosition, false);
  return 0;
}

ErrorCodeID HX2DRenderableObject::Description(HX2DObjectDesc* pDesc) {
  HX2D_OWN_DESC(HX2DRenderableObjectDesc, pRenderableDesc, pDesc);
  HX2D_CALL(HX2DObject::Description( pDesc ));
  static_cast<HX2DRenderableObjectData&>(*pRenderableDesc) = *this;
  return 0;
}

ErrorCodeID HX2DRenderableObject::Update(float fDt) {
  m_bInRenderingList = false;
  return 0;
}

ErrorCodeID HX2DRenderableObject::Save(HX2DFile* pFile) {
  HX2D_CALL(HX2DObject::Save( pFile ));
  return HX2DSaveFields(pFile, *this, kRenderableObjectFields);
}

void HX2DRenderableObject::Draw(int iDepth, bool bParentSpec) {
  if (!m_pImageInterface) return;
  m_pImageInterface->Draw(bParentSpec ? GetParentDrawSpec() : TDrawSpec(), iDepth);
}

void HX2DRenderableObject::SetPosition(const TVec2& position, const bool& bUpdateQuadTree) {
  m_vPosition = position;
  if (m_pImageInterface) m_pImageInterface->SetPosition(position);
  if (bUpdateQuadTree) MoveInQuadTree();
}

void HX2DRenderableObject::MoveInQuadTree() {
  // An object that moved out of the world comes back from the root once it fits again; one that is not in a
  // tree otherwise (hidden, or it never fitted) has nothing to move, and is indexed again when it is inserted.
  if (!m_pQuadTreeNode) {
    if (m_pOutsideRoot && m_bVisible) m_pOutsideRoot->Reinsert(this);
    return;
  }
  // Reinsert takes the object's entry out of its node itself and stores that same entry again: a walk of a
  // moving object allocates nothing.
  m_pQuadTreeNode->Reinsert(this);
}

int HX2DRenderableObject::GetWidth() { return m_pImageInterface ? m_pImageInterface->GetWidth() : 0; }
int HX2DRenderableObject::GetHeight() { return m_pImageInterface ? m_pImageInterface->GetHeight() : 0; }
TRect HX2DRenderableObject::GetRect() { return m_pImageInterface ? m_pImageInterface->GetRect() : TRect(); }

void HX2DRenderableObject::SetVisible(const bool& bVisible) {
  m_bVisible = bVisible;
  if (m_pImageInterface) m_pImageInterface->SetVisible(bVisible);
}

void HX2DRenderableObject::AddChild(HX2DRenderableObject* pChild) {
  if (pChild && pChild->m_pImageInterface && m_pImageInterface)
    pChild->m_pImageInterface->AttachTo(m_pImageInterface->GetSprite());
}

TDrawSpec HX2DRenderableObject::GetParentDrawSpec() {
  if (!m_pImageInterface || !m_pImageInterface->GetSprite()) return TDrawSpec();
  return m_pImageInterface->GetSprite()->GetParentChainSpec();
}

bool HX2DRenderableObject::HitTest(const TPoint& point, const TDrawSpec& spec) {
  return m_pImageInterface && m_pImageInterface->HitTest(point, spec, m_bPrecisePick ? 1 : -1);
}

void HX2DRenderableObject::Scale(float fX, float fY) {
  if (!(fX != 0.f && fY != 0.f)) HX2D_WARNING("fX != 0.f && fY != 0.f");
  if (m_pImageInterface && m_pImageInterface->GetSprite()) m_pImageInterface->GetSprite()->GetMatrix().Scale(fX, fY);
}

void HX2DRenderableObject::SetQuadTreeNode(QuadTree* pNode) {
  bool bAlreadyLinked = m_pQuadTreeNode != nullptr && pNode != nullptr;
  m_pQuadTreeNode = pNode;
  if (bAlreadyLinked) HX2DReport(ERROR_NOT_NULL_POINTER, "false", __LINE__, __FILE__);
}

bool HX2DRenderableObject::IsObjectAtPosition(TVec2 point, HX2DRenderableObject* pObject) {
  return pObject && pObject->m_vPosition == point;
}

HX2DIPickable::HX2DIPickable() : m_pSelectionSprite(TSprite::Create(0, nullptr)) {}

HX2DIPickable::~HX2DIPickable() {
  if (m_pSelectionSprite && m_pSelectionSprite->GetParent())
    m_pSelectionSprite->GetParent()->RemoveChild(m_pSelectionSprite.get());
}

ErrorCodeID HX2DIPickable::OnPick(const TVec2& vWorldPoint) {
  m_bPicked = true;
  m_pSelectionSprite->SetVisible(true);
  return 0;
}
