#ifndef GAME_UI_MGFILLSLIDER_H
#define GAME_UI_MGFILLSLIDER_H

#include <memory>

#include "game/ui/MGWindow.h"
#include "sdk/ui/TSlider.h"

class TTexture;

// A slider that fills its rail up to its value with a three-piece picture: a start cap, a middle stretched to the
// value and an end cap once the value reaches the end (layout type "OurSlider"; the loading bar, the volume
// sliders). Style keys beyond the slider's: "railfilledbot", "railfilledmid", "railfilledtop" (the three pieces,
// drawn along the slider's width), "hslider" (the pieces are drawn upright and are turned a quarter turn onto the
// rail), "user_modif" (false: the player cannot move it; default true), "onmouseup" and "slider_change_callback"
// (Lua functions run when the mouse is released over it and whenever it moves over it, before the value follows).
class MGFillSlider : public TSlider {
  MG_WINDOW_CLASS(MGFillSlider, TSlider)

 public:
  // Where one piece goes: its centre in the slider's own coordinates and its stretch along the rail.
  struct Piece {
    bool bDrawn = false;
    float fCentreX = 0.f;
    float fCentreY = 0.f;
    float fScale = 1.f;
  };
  struct Fill {
    Piece start, middle, end;
  };

  MGFillSlider();
  ~MGFillSlider() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMouseMove(const TPoint& point) override;
  bool OnMouseUp(const TPoint& point) override;

  // The pieces drawn for the value fValue.
  Fill ComputeFill(float fValue) const;
  bool IsUserModifiable() const { return m_bUserModif; }

 private:
  struct PieceArt {
    std::shared_ptr<TTexture> pTexture;
    float fLength = 0.f;  // along the rail
    float fCross = 0.f;   // across it
  };
  static PieceArt LoadPiece(const str& sPath, bool bTurned);
  // Runs a callback of the style; a failure stops the game window's work. False when it failed.
  bool RunCallback(const str& sFunction);
  void DrawPiece(const PieceArt& art, const Piece& piece) const;

  PieceArt m_Start, m_Middle, m_End;
  bool m_bTurned = false;
  bool m_bUserModif = true;
  str m_sOnMouseUp;
  str m_sChangeCallback;
};

#endif // GAME_UI_MGFILLSLIDER_H
