#ifndef GAME_UI_MGKNOWLEDGETOMEWINDOW_H
#define GAME_UI_MGKNOWLEDGETOMEWINDOW_H

#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "game/ui/MGCountdown.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "sdk/ui/TWindow.h"

class HX2DFx;

// The tome (layout type "KnowledgeTomeWindow"): the in-game book of a contents page and four sections, each page
// its own layout with this window in it. It knows its page by the name of the layer it is in: on the contents page
// ("sommaire") it highlights the tabs whose section has news, on a section's page it clears that section's news;
// the collection page flashes the objects collected since the last visit, the tree page plays the effects its
// script asks for (PlayKnowledgeTreeFX). While it is up the game, the HUD and the panels keep running under it,
// and the game stays in its TOME state (a dialog that changed it over the tome finds it back).
class MGKnowledgeTomeWindow : public TWindow {
  MG_WINDOW_CLASS(MGKnowledgeTomeWindow, TWindow)

 public:
  // What the contents page reads: each section's news and whether its highlight is turned off.
  struct News {
    bool bKnowledge = false, bCollection = false, bQuest = false, bBestiary = false;
    bool bTreeOff = false, bCollectionOff = false, bQuestOff = false, bBestiaryOff = false;
    bool bBestiaryLoop = false;
  };

  MGKnowledgeTomeWindow();
  ~MGKnowledgeTomeWindow() override;

  // The open tome page; null when none is.
  static MGKnowledgeTomeWindow* GetInstance() { return s_pInstance; }
  // The tabs of the contents page to highlight, each with its loop flag, in the order they are started.
  static std::vector<std::pair<const char*, bool>> TabsToHighlight(const News& news);

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  void PostDraw() override;
  bool OnTaskAnimate() override;
  // One tick of fDtMs real milliseconds (times the game speed unless that is 0).
  void Tick(float fDtMs);

  // The tree page's effect sScript at the centre of its "bgimage", moved by (fDx, fDy). Always 0.
  int PlayKnowledgeTreeFX(str sScript, float fDx, float fDy);

  // The name the page is known by (its layer's).
  str GetPageName() const;
  size_t GetCollectionFlashCount() const { return m_lCollectionFx.size(); }
  size_t GetTreeFxCount() const { return m_lTreeFx.size(); }

 private:
  void OpenContents();
  void OpenCollection();

  std::list<std::shared_ptr<HX2DFx>> m_lCollectionFx;
  std::list<std::shared_ptr<HX2DFx>> m_lTreeFx;
  MGTickClock m_Clock;
  MGWindowGlobals m_Globals;

  static MGKnowledgeTomeWindow* s_pInstance;
};

#endif // GAME_UI_MGKNOWLEDGETOMEWINDOW_H
