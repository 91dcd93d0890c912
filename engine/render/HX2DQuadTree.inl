#ifndef ENGINE_RENDER_HX2DQUADTREE_INL
#define ENGINE_RENDER_HX2DQUADTREE_INL

#include <algorithm>
#include <memory>
#include <new>

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DQuadTree.h"

template <class T>
HX2DQuadTree<T>::HX2DQuadTree(int iDepth, const TPoint& topLeft, const TPoint& bottomRight)
    : m_iDepth(iDepth < 0 ? 0 : iDepth), m_TopLeft(topLeft), m_BottomRight(bottomRight),
      m_Rect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {
  ComputeQuadrants();
  // Room for every node a small tree can grow, taken now: a walker entering a quadrant nobody used yet then makes
  // its node without allocating in the middle of a frame. A deep tree (four times the nodes a level) allocates
  // its nodes as it grows.
  int64_t iNodes = 0;
  for (int64_t iLevel = 1, iCount = 4; iLevel <= m_iDepth && iNodes <= kArenaNodes; ++iLevel, iCount *= 4)
    iNodes += iCount;
  if (iNodes > 0 && iNodes <= kArenaNodes) {
    m_iArenaSize = static_cast<int>(iNodes);
    m_pArena = std::allocator<HX2DQuadTree>().allocate(static_cast<size_t>(m_iArenaSize));
  }
}

template <class T>
HX2DQuadTree<T>::HX2DQuadTree(const TRect& quadrant, HX2DQuadTree* pParent)
    : m_iDepth(pParent->m_iDepth - 1), m_TopLeft(quadrant.left, quadrant.top),
      m_BottomRight(quadrant.right, quadrant.bottom), m_Rect(quadrant), m_pParent(pParent) {
  ComputeQuadrants();
}

template <class T>
HX2DQuadTree<T>::~HX2DQuadTree() {
  for (HX2DQuadTree* pChild : m_pChildren) {
    if (pChild && pChild->m_bInArena) {
      pChild->~HX2DQuadTree();
    } else {
      delete pChild;
    }
  }
  if (m_pArena) std::allocator<HX2DQuadTree>().deallocate(m_pArena, static_cast<size_t>(m_iArenaSize));
  // An object outliving its tree must not keep a link to freed memory.
  for (auto& entry : m_mObjects) entry.second->SetQuadTreeNode(nullptr);
  for (T* pObject : m_sOutside) pObject->SetOutsideRoot(nullptr);
}

template <class T>
HX2DQuadTree<T>* HX2DQuadTree<T>::MakeChild(int i) {
  HX2DQuadTree* pRoot = this;
  while (pRoot->m_pParent) pRoot = pRoot->m_pParent;
  if (pRoot->m_iArenaUsed >= pRoot->m_iArenaSize) return new HX2DQuadTree(GetQuadrant(i), this);
  HX2DQuadTree* pChild = new (pRoot->m_pArena + pRoot->m_iArenaUsed++) HX2DQuadTree(GetQuadrant(i), this);
  pChild->m_bInArena = true;
  return pChild;
}

template <class T>
void HX2DQuadTree<T>::ComputeQuadrants() {
  // Integer division truncates toward zero, as the split rule wants.
  int L = m_TopLeft.x, T_ = m_TopLeft.y, R = m_BottomRight.x, B = m_BottomRight.y;
  TPoint centre((L + R) / 2, (T_ + B) / 2);
  m_TopLeftQuadrant = TRect(L, T_, centre.x, centre.y);
  m_TopRightQuadrant = TRect(L + (R - L) / 2, T_, R, B + (T_ - B) / 2);
  m_BottomLeftQuadrant = TRect(L, T_ + (B - T_) / 2, R + (L - R) / 2, B);
  m_BottomRightQuadrant = TRect(centre.x, centre.y, R, B);
}

template <class T>
const TRect& HX2DQuadTree<T>::GetQuadrant(int i) const {
  switch (i) {
    case 0: return m_TopLeftQuadrant;
    case 1: return m_TopRightQuadrant;
    case 2: return m_BottomLeftQuadrant;
    default: return m_BottomRightQuadrant;
  }
}

template <class T>
bool HX2DQuadTree<T>::Fits(const TRect& r) const {
  return m_Rect.Contains(TPoint(r.left, r.top)) && m_Rect.Contains(TPoint(r.right, r.bottom));
}

template <class T>
bool HX2DQuadTree<T>::FitsQuadrant(const TRect& r, const TRect& q) const {
  return q.left <= r.left && r.left < q.right && q.top <= r.top && r.top < q.bottom && q.left <= r.right &&
         r.right < q.right && q.top <= r.bottom && r.bottom < q.bottom;
}

template <class T>
bool HX2DQuadTree<T>::Store(T* pObject, const TRect& objectRect, typename ObjectMap::node_type* pEntry) {
  if (m_iDepth != 0) {
    for (int i = 0; i < 4; ++i) {
      if (!FitsQuadrant(objectRect, GetQuadrant(i))) continue;
      if (!m_pChildren[i]) m_pChildren[i] = MakeChild(i);
      return m_pChildren[i]->Insert(pObject, pEntry);
    }
  }
  // A link to a node that does not list the object would let its destruction remove the other object.
  if (pEntry && !pEntry->empty()) {
    pEntry->key() = pObject->GetID();
    pEntry->mapped() = pObject;
    if (!m_mObjects.insert(std::move(*pEntry)).inserted) return false;
  } else if (!m_mObjects.insert(std::make_pair(pObject->GetID(), pObject)).second) {
    return false;
  }
  ListObject(pObject->GetID(), pObject);
  pObject->SetQuadTreeNode(this);
  return true;
}

template <class T>
void HX2DQuadTree<T>::ListObject(ObjectID id, T* pObject) {
  auto it = std::lower_bound(m_vObjects.begin(), m_vObjects.end(), id,
                             [](const std::pair<ObjectID, T*>& e, ObjectID i) { return e.first < i; });
  m_vObjects.insert(it, std::make_pair(id, pObject));
}

template <class T>
void HX2DQuadTree<T>::UnlistObject(ObjectID id) {
  auto it = std::lower_bound(m_vObjects.begin(), m_vObjects.end(), id,
                             [](const std::pair<ObjectID, T*>& e, ObjectID i) { return e.first < i; });
  if (it != m_vObjects.end() && it->first == id) m_vObjects.erase(it);
}

template <class T>
void HX2DQuadTree<T>::Detach(T* pObject) {
  // A node still listing an object that went elsewhere would outlive it with a freed pointer.
  if (HX2DQuadTree* pNode = pObject->GetQuadTreeNode()) pNode->Remove(pObject);
  if (HX2DQuadTree* pRoot = pObject->GetOutsideRoot()) {
    pRoot->m_sOutside.erase(pObject);
    pObject->SetOutsideRoot(nullptr);
  }
}

template <class T>
bool HX2DQuadTree<T>::Insert(T* pObject) {
  return Insert(pObject, nullptr);
}

template <class T>
bool HX2DQuadTree<T>::Insert(T* pObject, typename ObjectMap::node_type* pEntry) {
  Detach(pObject);
  TRect r = pObject->GetRect();
  if (!Fits(r)) return false;
  return Store(pObject, r, pEntry);
}

template <class T>
void HX2DQuadTree<T>::Reinsert(T* pObject) {
  bool bWasOutside = pObject->GetOutsideRoot() != nullptr;
  // The entry leaves its node whole, to be stored again below (a node that does not list the object is left
  // to Detach, which reports it).
  typename ObjectMap::node_type entry;
  if (HX2DQuadTree* pOld = pObject->GetQuadTreeNode()) {
    auto itFound = pOld->m_mObjects.find(pObject->GetID());
    if (itFound != pOld->m_mObjects.end() && itFound->second == pObject) {
      entry = pOld->m_mObjects.extract(itFound);
      pOld->UnlistObject(pObject->GetID());
      pObject->SetQuadTreeNode(nullptr);
    }
  }
  Detach(pObject);
  TRect r = pObject->GetRect();
  HX2DQuadTree* pNode = this;
  while (!pNode->Fits(r)) {
    if (!pNode->m_pParent) {
      if (!bWasOutside) HX2D_WARNING("An object left the quadtree's root rectangle; it is no longer indexed");
      pNode->m_sOutside.insert(pObject);
      pObject->SetOutsideRoot(pNode);
      return;
    }
    pNode = pNode->m_pParent;
  }
  pNode->Store(pObject, r, &entry);
}

template <class T>
bool HX2DQuadTree<T>::Remove(T* pObject) {
  auto itSearch = m_mObjects.find(pObject->GetID());
  HX2D_CHECK_OR(itSearch != m_mObjects.end() && itSearch->second == pObject, ERROR_KEY_MISSING, false);
  m_mObjects.erase(itSearch);
  UnlistObject(pObject->GetID());
  pObject->SetQuadTreeNode(nullptr);
  return true;
}

template <class T>
bool HX2DQuadTree<T>::Meets(const TRect& rect) const {
  return rect.right >= m_Rect.left && rect.bottom >= m_Rect.top && m_Rect.right >= rect.left &&
         m_Rect.bottom >= rect.top;
}

template <class T>
void HX2DQuadTree<T>::Query(const TRect& rect, ObjectMap& mOut) const {
  if (!Meets(rect)) return;
  mOut.insert(m_mObjects.begin(), m_mObjects.end());
  for (const HX2DQuadTree* pChild : m_pChildren)
    if (pChild) pChild->Query(rect, mOut);
}

template <class T>
void HX2DQuadTree<T>::Query(const TRect& rect, std::vector<T*>& vOut) const {
  if (!Meets(rect)) return;
  for (const auto& entry : m_vObjects) vOut.push_back(entry.second);
  for (const HX2DQuadTree* pChild : m_pChildren)
    if (pChild) pChild->Query(rect, vOut);
}

#endif // ENGINE_RENDER_HX2DQUADTREE_INL
