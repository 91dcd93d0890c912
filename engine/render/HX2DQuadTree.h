#ifndef ENGINE_RENDER_HX2DQUADTREE_H
#define ENGINE_RENDER_HX2DQUADTREE_H

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/HX2DTypes.h"
#include "sdk/core/Types.h"

// The spatial index of the world: integer rectangles split lazily into four quadrants, each object stored in
// the smallest node whose rectangle holds its whole rectangle. T provides GetRect(), GetID(),
// Get/SetQuadTreeNode(HX2DQuadTree<T>*) and Get/SetOutsideRoot(HX2DQuadTree<T>*). Built for HX2DRenderableObject (HX2DQuadTree.cpp); other T include
// HX2DQuadTree.inl.
template <class T>
class HX2DQuadTree {
 public:
  typedef std::map<ObjectID, T*> ObjectMap;

  // The root. A negative depth counts as 0 (the root never splits).
  HX2DQuadTree(int iDepth, const TPoint& topLeft, const TPoint& bottomRight);
  // A child over one quadrant of its parent, one level less deep.
  HX2DQuadTree(const TRect& quadrant, HX2DQuadTree* pParent);
  // Deletes the children, not the objects; objects still stored here, or left outside the root, forget it.
  virtual ~HX2DQuadTree();
  HX2DQuadTree(const HX2DQuadTree&) = delete;
  HX2DQuadTree& operator=(const HX2DQuadTree&) = delete;

  // An object already in a tree leaves it first. False (nothing stored) when the object does not fit this node,
  // or when the node it fits already holds another object under the same id.
  bool Insert(T* pObject);
  // Like Insert, climbing toward the root while the object does not fit. An object that does not fit the root
  // stays out of the tree, but the root keeps it as outside (see GetOutsideRoot) so that it can come back.
  void Reinsert(T* pObject);
  // Takes the object out of this node; ERROR_KEY_MISSING (false) when this node does not hold it (another object
  // under the same id does not count).
  bool Remove(T* pObject);
  // Takes the object out of whichever node or outside list of any tree holds it; nothing when none does.
  static void Detach(T* pObject);
  // Adds every object of every node that meets rect (edges included), keyed by id.
  void Query(const TRect& rect, ObjectMap& mOut) const;
  // The same objects appended to vOut, node by node (a node before its children, its children in the order TL,
  // TR, BL, BR), each node's in id order; an id found in two nodes comes twice. For callers that query every
  // frame: vOut keeps its memory from one query to the next, where a map would allocate every entry again.
  void Query(const TRect& rect, std::vector<T*>& vOut) const;

  const TRect& GetRect() const { return m_Rect; }
  int GetDepth() const { return m_iDepth; }
  HX2DQuadTree* GetParent() const { return m_pParent; }
  HX2DQuadTree* GetChild(int i) const { return m_pChildren[i]; }
  const ObjectMap& GetObjects() const { return m_mObjects; }
  const TRect& GetQuadrant(int i) const;

 private:
  // The root of a tree of at most this many nodes below it takes room for all of them when made (a depth of 5
  // has 1364).
  static constexpr int64_t kArenaNodes = 1364;

  HX2DQuadTree* MakeChild(int i);
  void ComputeQuadrants();
  bool FitsQuadrant(const TRect& objectRect, const TRect& quadrant) const;
  bool Fits(const TRect& objectRect) const;
  bool Meets(const TRect& rect) const;
  // Steps 2 and 3 of an insertion into a node the object fits; false when the id is taken there. pEntry, when
  // given and not empty, is the object's map entry taken from the node it leaves: a moving object's entry goes
  // from node to node instead of being freed and made again every frame.
  bool Store(T* pObject, const TRect& objectRect, typename ObjectMap::node_type* pEntry = nullptr);
  bool Insert(T* pObject, typename ObjectMap::node_type* pEntry);
  void ListObject(ObjectID id, T* pObject);
  void UnlistObject(ObjectID id);

  int m_iDepth;
  TPoint m_TopLeft;
  TPoint m_BottomRight;
  TRect m_Rect;
  TRect m_TopLeftQuadrant;
  TRect m_BottomLeftQuadrant;
  TRect m_TopRightQuadrant;
  TRect m_BottomRightQuadrant;
  HX2DQuadTree* m_pParent = nullptr;
  HX2DQuadTree* m_pChildren[4] = {nullptr, nullptr, nullptr, nullptr};  // TL, TR, BL, BR
  ObjectMap m_mObjects;
  // The same objects in the same order, side by side: the frame's query reads them in a row, where stepping
  // through the map's nodes stalls on each one. Kept with the map by Store, Remove and Reinsert.
  std::vector<std::pair<ObjectID, T*>> m_vObjects;
  std::set<T*> m_sOutside;  // root only: the objects that moved out of its rectangle
  // Root only: the room its nodes are made in (nodes past it are allocated one by one).
  HX2DQuadTree* m_pArena = nullptr;
  int m_iArenaSize = 0;
  int m_iArenaUsed = 0;
  bool m_bInArena = false;  // made in its root's room: destroyed there, not deleted
};

#endif // ENGINE_RENDER_HX2DQUADTREE_H
