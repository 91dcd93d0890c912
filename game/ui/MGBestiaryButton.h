#ifndef GAME_UI_MGBESTIARYBUTTON_H
#define GAME_UI_MGBESTIARYBUTTON_H

#include "game/ui/MGHighlightButton.h"

// The tome's bestiary tab (layout type "BestiaryButton"): a highlight button that opens the bestiary at the page
// the game is on (SetBestiaryPage, or the first page of the last quest that began), taken once when the layout is
// built. It blinks like the other tabs: the tome starts its glow while the bestiary has a new creature. A click
// replaces the tome's page by "scripts/<page>.lua", then asks the tutorial for its bestiary step.
class MGBestiaryButton : public MGHighlightButton {
  MG_WINDOW_CLASS(MGBestiaryButton, MGHighlightButton)

 public:
  MGBestiaryButton();
  ~MGBestiaryButton() override;

  void PostChildrenInit(TWindowStyle& style) override;
  // The click: the page replaces this button's layer (the style's "command" is not run). False when the page's
  // layout could not be opened (reported): the tome stays as it was.
  bool Press() override;

  // The page a click opens: the game's page when there is one, else the default page. A name that could not be a
  // layout's name (anything but letters, digits and underscores) opens the default page, with a warning: it
  // becomes part of a file path.
  str GetPageToOpen() const;
  static bool IsPageName(const str& sName);
  // The game's first configured page (the faery's); kDefaultPage only when the configuration names none.
  static str GetDefaultPage();

 private:
  static constexpr const char* kDefaultPage = "bestiary_page1";
  str m_sCurrentPage;
};

#endif // GAME_UI_MGBESTIARYBUTTON_H
