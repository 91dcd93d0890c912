#ifndef GAME_UI_MGQUESTCONTAINER_H
#define GAME_UI_MGQUESTCONTAINER_H

#include <vector>

#include "engine/core/HX2DErrorCodes.h"
#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "sdk/ui/TWindow.h"

class MGQuest;

// The tome's quest section (layout type "QuestContainer"): one button per quest, named after it, with their
// decorating images, on a page that also has the texts of a quest's description. Clicking a quest's button
// (SwitchToQuestDescription) turns the page into that quest's description, a line per element with a picture of
// its state (done, in progress, not started); SwitchToQuests goes back to the list. Each switch to the list
// destroys the lines of the description before.
class MGQuestContainer : public TWindow {
  MG_WINDOW_CLASS(MGQuestContainer, TWindow)

 public:
  // The font of the element lines: its name, size and colour.
  struct Font {
    str sName;
    int iSize = 0;
    TColor color = TColor(0.f, 0.f, 0.f, 1.f);
  };
  // One line of a description: the element's name, the picture of its state, done or not.
  struct Line {
    str sElement;
    const char* sPicture;
    bool bDone;
  };

  MGQuestContainer();
  ~MGQuestContainer() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;

  // The element lines of a quest's description, top to bottom, and the done text (string-table text).
  static std::vector<Line> LinesOf(const MGQuest& quest);
  // A colour component as the style gives it, stored as a byte.
  static float ColourComponent(double d);

  void SwitchToQuestDescription();
  void SwitchToQuests();
  // The description of the quest sQuest (what clicking its button does); ERROR_KEY_MISSING for a name that is no
  // quest.
  ErrorCodeID ShowQuest(const str& sQuest);

  const str& GetShownQuest() const { return m_sQuest; }
  const std::vector<TWindow*>& GetQuestButtons() const { return m_vButtons; }
  const Font& GetDoneFont() const { return m_DoneFont; }
  const Font& GetUndoneFont() const { return m_UndoneFont; }

 private:
  TWindow* PageChild(const char* sName) const;
  void SetPageText(const char* sChild, const str& sText) const;
  void SetEnabledAndLeft(TWindow* pWindow, bool bEnabled) const;

  Font m_DoneFont;
  Font m_UndoneFont;
  std::vector<TWindow*> m_vButtons;
  std::vector<TWindow*> m_vImages;
  str m_sQuest;
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGQUESTCONTAINER_H
