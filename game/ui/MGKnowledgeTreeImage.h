#ifndef GAME_UI_MGKNOWLEDGETREEIMAGE_H
#define GAME_UI_MGKNOWLEDGETREEIMAGE_H

#include <set>

#include "game/ui/MGWindow.h"
#include "sdk/ui/TImage.h"

// The picture of the four knowledge trees on the tome's tree page (layout type "KnowledgeTreeImage"): each of the
// first four nodes of a tree has an "off" overlay child ("nature_off_1" ... "musique_off_4") that goes away once
// the node is reached. A picture handles the trees whose first overlay it holds; an overlay it lacks for one of them
// is passed over with a warning, once per overlay.
class MGKnowledgeTreeImage : public TImage {
  MG_WINDOW_CLASS(MGKnowledgeTreeImage, TImage)

 public:
  void Draw() override;
  // Disables the overlays of the reached nodes (Draw does it every frame).
  void HideReachedOverlays();

 private:
  std::set<str> m_sMissingWarned;
};

#endif // GAME_UI_MGKNOWLEDGETREEIMAGE_H
