#ifndef GAME_UI_MGKNOWLEDGETREEIMAGE_H
#define GAME_UI_MGKNOWLEDGETREEIMAGE_H

#include "game/ui/MGWindow.h"
#include "sdk/ui/TImage.h"

// The picture of the four knowledge trees on the tome's tree page (layout type "KnowledgeTreeImage"): each of the
// first four nodes of a tree has an "off" overlay child ("nature_off_1" ... "musique_off_4") that goes away once
// the node is reached. An overlay the layout lacks is passed over with a warning, once per picture.
class MGKnowledgeTreeImage : public TImage {
  MG_WINDOW_CLASS(MGKnowledgeTreeImage, TImage)

 public:
  void Draw() override;
  // Disables the overlays of the reached nodes (Draw does it every frame).
  void HideReachedOverlays();

 private:
  bool m_bMissingWarned = false;
};

#endif // GAME_UI_MGKNOWLEDGETREEIMAGE_H
