#ifndef SDK_GFX_TTYPEMARKER_H
#define SDK_GFX_TTYPEMARKER_H

// Identifies a class for IsKindOf: each class that answers IsKindOf has one static marker, naming its base's.
struct TTypeMarker {
  const char* m_pName;
  const TTypeMarker* m_pBase;
};

#endif // SDK_GFX_TTYPEMARKER_H
