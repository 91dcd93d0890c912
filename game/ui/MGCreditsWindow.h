#ifndef GAME_UI_MGCREDITSWINDOW_H
#define GAME_UI_MGCREDITSWINDOW_H

#include <functional>
#include <memory>
#include <vector>

#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"

class TImage;
class TSprite;
class TTextGraphic;
class TTexture;

// The credits (layout type "CreditsWindow"): a text file laid out in a left, a right and a centre column, scrolled
// upwards in an endless loop, while the picture "game_sprite" of the window's parent changes every "changedelay"
// seconds along "sprites_list".
//
// The file's markup, line by line: "left | right" puts the two parts in the side columns (a line without "|" goes
// in the centre); "[...]" is a heading in "headercolor"; "#key#" is the key's text in the player's language;
// "~picture~" puts that picture at the line's place and keeps as many lines free as it is high.
class MGCreditsWindow : public TWindow {
  MG_WINDOW_CLASS(MGCreditsWindow, TWindow)

 public:
  // What the layout needs of the window and its style.
  struct Metrics {
    int iFontSize = 16;
    int iColumnGap = 0;
    int iWidth = 0;
    int iHeight = 0;
    str sHeaderColor = "ffffffff";
  };
  struct Image {
    str sTexture;
    int iX = 0;
    int iY = 0;
  };
  // The laid-out text: the three columns (not doubled yet) and the pictures with their places.
  struct Layout {
    str sLeft = "\n";
    str sRight = "\n";
    str sCentre = "\n";
    std::vector<Image> vImages;
  };
  // The translation of a string-table key, and the height of a picture in pixels.
  using Translate = std::function<str(const str&)>;
  using ImageHeight = std::function<int(const str&)>;

  // Lays out the whole credits text.
  static Layout LayOut(const str& sText, const Metrics& metrics, const Translate& translate,
                       const ImageHeight& imageHeight);
  // One part of a line with its markup read, its pictures placed at (iX, iY) and added to vImages: the text (ending
  // with "\n") and, in iImageLines, the lines its pictures keep free.
  static str ParsePart(const str& sPart, int iX, int iY, const Metrics& metrics, const Translate& translate,
                       const ImageHeight& imageHeight, std::vector<Image>& vImages, int& iImageLines);
  // How far the text has scrolled after iElapsedMs of showing: none during the intro pause, and none at all when it
  // cannot move (no speed, no text).
  static float ScrollAt(uint32_t uElapsedMs, int iIntroPauseMs, int iSpeed, int iHalfHeight);

  MGCreditsWindow();
  ~MGCreditsWindow() override;

  static MGCreditsWindow* GetInstance() { return s_pInstance; }

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;

  int GetHalfHeight() const { return m_iHalfHeight; }
  const Layout& GetLayout() const { return m_Layout; }
  size_t GetPictureIndex() const { return m_iPicture; }

 private:
  void ShowPicture();

  int m_iSpeed = 0;
  int m_iIntroPause = 0;
  int m_iColumnGap = 0;
  int m_iColumnWidth = 0;
  int m_iChangeDelay = 0;
  Layout m_Layout;
  std::shared_ptr<TTextGraphic> m_apColumns[3];
  std::vector<std::shared_ptr<TSprite>> m_vImageSprites;
  int m_iHalfHeight = 0;
  uint32_t m_uStart = 0;
  bool m_bStarted = false;
  float m_fPictureTime = 0.f;
  MGTickClock m_Clock;
  std::vector<str> m_vPictures;
  size_t m_iPicture = 0;
  TImage* m_pPicture = nullptr;

  static MGCreditsWindow* s_pInstance;
};

#endif // GAME_UI_MGCREDITSWINDOW_H
