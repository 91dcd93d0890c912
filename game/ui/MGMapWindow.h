#ifndef GAME_UI_MGMAPWINDOW_H
#define GAME_UI_MGMAPWINDOW_H

#include <memory>
#include <vector>

#include "game/ui/MGWindow.h"
#include "sdk/gfx/DrawMath.h"
#include "sdk/gfx/TRenderTarget.h"
#include "sdk/ui/TWindow.h"

class MGBackground;
class TSprite;
class TTexture;

// The overview map (layout type "MapWindow"): the whole world shrunk to fit the window while the world keeps
// running underneath. Its effects are replayed at the map's scale, the map flags the level turned off are hidden
// every frame, and a click on the map moves the view there and closes it. Closing without a click puts the view
// back where it was. A world of no size cannot be shrunk: the map says so and closes at scale 1.
//
// The whole world shrunk is many large pictures, and most of them do not change from frame to frame: the still
// ones are drawn once into pictures of the screen's size and copied each frame, and drawn again only when one of
// them changes; what moves (animations, effects) is drawn live every frame. The layers keep their order: one
// picture holds the still pieces up to the layer of the first moving piece, another those of the layers above the
// last moving one, and the still pieces in between are drawn live. Within the first moving layer the moving
// pieces come over its still ones (the world's order inside a layer is only the order things were added in).
class MGMapWindow : public TWindow {
  MG_WINDOW_CLASS(MGMapWindow, TWindow)

 public:
  MGMapWindow();
  ~MGMapWindow() override;

  // The open map; null when none is.
  static MGMapWindow* GetInstance() { return s_pInstance; }

  void Init(TWindowStyle& style) override;
  void Draw() override;
  // How many times the still world was drawn into its pictures since the map opened.
  int GetStillLayerDrawCount() const { return m_iStillDraws; }
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;

  float GetScale() const { return m_fScale; }
  const TVec2& GetSavedViewPoint() const { return m_vSavedViewPoint; }
  // The world point a click at this window's point stands for; false outside the shown map.
  bool MapPointToWorld(const TPoint& point, TVec2& vWorld) const;
  // Disables the hidden map flags: the pictures of those names beside the map, among its parent's children (every
  // frame).
  void HideFlags();
  // The map could not fit the world and closes at its first tick.
  bool IsClosing() const { return m_bCloseAtFirstTick; }

 private:
  TVec2 m_vSavedViewPoint;
  TVec2 m_vMargin;
  float m_fScale = 1.f;
  // The background was scaled by this window (and is scaled back when it goes).
  bool m_bScaled = false;
  bool m_bCloseAtFirstTick = false;

  // One picture of the world drawn whole with its children: a child of the camera sprite, or of the root sprite.
  struct Piece {
    std::shared_ptr<TSprite> m_pSprite;
    TDrawSpec m_Spec;  // its parent's, as the tree gives it
    bool m_bStill = false;
    int m_iRun = 0;  // pieces of one parent and layer in a row share it
  };
  // A piece as it was last frame, and for how many frames it has not changed.
  struct Seen {
    const TSprite* m_pSprite = nullptr;
    const TTexture* m_pTexture = nullptr;
    TDrawSpec m_Spec;
    bool m_bVisible = false;
    int m_iQuietFrames = 0;
  };
  // What a still sprite looks like: when one of these differs, the still picture is drawn again.
  struct Look {
    const TSprite* m_pSprite = nullptr;
    std::shared_ptr<TTexture> m_pTexture;  // held, so that another texture cannot come at its address
    TDrawSpec m_Spec;
    bool m_bVisible = false;
    size_t m_uChildren = 0;
  };

  // The world as pieces in drawing order; false when the tree is not the camera over the root as the game builds
  // it (the world is then drawn as a whole).
  bool CollectPieces(MGBackground& background);
  // How long the piece has stayed as it is: a plain picture that a script or the world moves every frame (the
  // drifting fog) is not still.
  int QuietFrames(const TSprite& sprite, size_t uIndex);
  void AddLooks(const TSprite& sprite, std::vector<Look>& vLooks) const;
  // A picture of still pieces: what they looked like when it was drawn, and where they were.
  struct StillLayer {
    TRenderTarget m_Target;
    std::vector<Look> m_vDrawn;
    TRect m_Bounds;
  };
  // Draws the pieces into the layer's picture when they changed since it was drawn (or it holds nothing), then
  // copies it. False when the device cannot keep the picture: nothing was drawn.
  template <class Fn>
  bool DrawStill(StillLayer& layer, Fn fnInPicture);
  // Draws the still pieces under and over the moving ones from their pictures, and the rest live. False when the
  // device cannot keep the pictures: nothing was drawn.
  bool DrawWithStillLayers();

  // The still pieces up to the layer of the first moving piece, and those of the layers above the last one.
  StillLayer m_Under;
  StillLayer m_Over;
  std::vector<Piece> m_vPieces;
  std::vector<Seen> m_vSeen;
  std::vector<Seen> m_vLastSeen;
  std::vector<Look> m_vLooks;
  int m_iStillDraws = 0;

  static MGMapWindow* s_pInstance;
};

#endif // GAME_UI_MGMAPWINDOW_H
