#ifndef GAME_UI_MGTOOLTIP_H
#define GAME_UI_MGTOOLTIP_H

#include <set>

#include "sdk/ui/TWindow.h"

class TImage;
class TText;

// The hover tooltip: the window manager's hover handler (the main menu hands it over once per run). When the
// pointer rests on a window of the bottom HUD or of the tome whose name has a tooltip (the Lua global string
// "<window>_tooltip", a string-table key), the bubble shows that text beside the pointer, kept inside the HUD or
// the tome (its host). In the shop it names the object under the pointer ("Clean ..." for one to clean); in the
// tome a window named after a knowledge-tree node tells that node's effect and price. A window without a tooltip
// shows the one of its nearest parent that has one, up to the host; with none, the bubble hides. While the player's
// hand holds a villager or the map (a press on the game not yet released), no bubble shows.
//
// The bubble belongs to the tooltip; its hosts only hold it, and let it go before they are destroyed. The pointer
// goes through the bubble to the window under it. While the pointer moves over the same window the text is not
// set again: a move costs a lookup and a placement.
class MGTooltip : public TWindowHoverHandler {
 public:
  MGTooltip();
  ~MGTooltip() override;

  bool OnHover(TWindow* pWindow, const TPoint& point) override;
  // The shop case of OnHover.
  bool ShowShopObjectTooltip(TWindow* pWindow, const TPoint& point);
  // The case of a window of the tome named after a knowledge-tree node (the tree page's node buttons): the bubble
  // (the larger picture of "tooltip_background3") gives the node's name, effect and price as the tome offers it
  // now. False, showing nothing, for any other window.
  bool ShowKnowledgeNodeTooltip(TWindow* pWindow, const TPoint& point);

  TImage* GetBubble() const { return m_pWindow; }
  TText* GetText() const { return m_pText; }
  // The bubble is shown: it has a host.
  bool IsShown() const;
  // The bubble leaves its host (which must let it go before it is destroyed: the bubble is the tooltip's).
  void Hide();

  // Where a bubble of that size goes in a host of that size, the pointer at (iX, iY) in the host: 15 right of and 25
  // below the pointer, pushed back inside the host's right and bottom edges.
  static TPoint Place(int iX, int iY, int iBubbleWidth, int iBubbleHeight, int iHostWidth, int iHostHeight);

 private:
  // Shows sText (translated already) in host pHost at the host's point, with the style of the host's kind.
  void Show(TWindow* pHost, const TPoint& point, const char* sBackgroundGlobal, const TColor& color);
  void SetTextOnce(const str& sKey, const str& sText);
  // Reads the font and the bubble's picture from the game's script, once it has them (the menu adopts the tooltip
  // before a game's script is loaded).
  void LoadLook();

  TImage* m_pWindow = nullptr;
  TText* m_pText = nullptr;
  bool m_bLookLoaded = false;
  str m_sFontName;
  int m_iFontSize = 0;
  TColor m_Color;
  // The key shown now, and a buffer for the global's name (both keep their memory from move to move).
  str m_sShownKey;
  str m_sGlobalName;
  str m_sShownBackground;
  // The windows outside any host with a tooltip, already warned about.
  std::set<str> m_sWarned;
};

#endif // GAME_UI_MGTOOLTIP_H
