/*
 * Instantiates the quadtree template from its .inl for HX2DRenderableObject.
 */
#include "engine/render/HX2DQuadTree.inl"

#include "engine/render/HX2DRenderableObject.h"

template class HX2DQuadTree<HX2DRenderableObject>;
