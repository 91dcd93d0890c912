#ifndef GAME_UI_MGBOTTOMHUD_H
#define GAME_UI_MGBOTTOMHUD_H

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/HX2DTypes.h"
#include "game/core/MGGameHooks.h"
#include "game/ui/MGWindow.h"
#include "sdk/ui/TWindow.h"

class HX2DFx;
class HX2DObject;
class HX2DRenderableObject;
class MGCharacter;
class TButton;
class TImage;
class TSprite;
class TText;

// The band at the bottom of the game screen (layout type "BottomHUD", style "h": its height). It draws its own
// background (a centre piece and, on a wide screen, two end pieces), and every frame keeps its panel up to date:
// the population summary when nothing is selected, the sheet of the selected villager, or the name and
// description of another selected object. It shows or hides the navigation buttons by the switches the scripts
// set, shows the population, food and faerie counters, and draws the interface effects over its widgets. It
// follows the screen's width: its children keep their places relative to the centre.
//
// It is the game's bottom-HUD hook while it is open. Its children are found once, when it opens: a child the
// layout lacks (or of another kind) is reported then, and the steps that need it are skipped.
class MGBottomHUD : public TWindow, public MGIBottomHUD {
  MG_WINDOW_CLASS(MGBottomHUD, TWindow)

 public:
  enum EPanel { kPopulation = 0, kCharacterSheet = 1, kObjectSheet = 2 };
  // The counters stop there.
  static constexpr int kCounterCap = 99999;

  MGBottomHUD();
  ~MGBottomHUD() override;

  void Init(TWindowStyle& style) override;
  void PostChildrenInit(TWindowStyle& style) override;
  void Draw() override;
  void PostDraw() override;
  bool OnTaskAnimate() override;
  // Clicks on the HUD never reach the game below it.
  bool OnMouseDown(const TPoint& point) override { return true; }
  bool OnMouseMove(const TPoint& point) override;

  // The hook.
  void ForceTick() override { OnTaskAnimate(); }
  void UpdateInterfaceFX(float fDt) override;
  int GetHeight() override { return GetWindowHeight(); }
  ErrorCodeID HighlightButton(const str& sButton, bool bLoop) override;
  void HighlightText(const str& sWindow, float fDuration) override;
  ErrorCodeID AddInterfaceFX(const str& sScriptFile, int iOffsetx, int iOffsety) override;
  void SetActionDescription(const str& sText) override;
  ErrorCodeID PlayInterfaceFXOnWindow(const str& sWindow, const str& sFXScript, const str& sSecondWindow) override;

  // Moves the children for a width change from iPreviousWidth to the HUD's own width.
  void Recentre(int iPreviousWidth);
  EPanel GetPanel() const { return m_ePanel; }
  const str& GetHoverText() const { return m_sHoverText; }
  size_t GetInterfaceFXCount() const { return m_vInterfaceFX.size(); }
  const std::vector<std::shared_ptr<HX2DFx>>& GetInterfaceFX() const { return m_vInterfaceFX; }
  // A counter's value as shown: truncated, never above kCounterCap (nor below 0).
  static int CounterValue(double dValue);

 private:
  // The children, by what they are for.
  enum EButton { kFee, kMap, kTome, kBoutique, kVitesse, kChien, kHeureux, kNormal, kTriste, kPrevious, kNext,
                 kButtons };
  enum EText { kPopulationValue, kFoodValue, kFaeryValue, kActionDescription, kHeureuxValue, kNormalValue,
               kTristeValue, kNameField, kNatureField, kExplorationField, kKnowledgeField, kMusicField, kNomField,
               kDescField, kTexts };
  enum { kPopulationChildren = 9, kCharacterChildren = 15 };

  void FindChildren();
  void ShowPopulation();
  void ShowCharacterSheet(MGCharacter* pCharacter);
  void ShowObjectSheet(HX2DRenderableObject* pObject);
  void ApplyGates();
  // On a villager's sheet the gates may bring back the buttons of the population summary the sheet hid: the mood
  // buttons' counts, frame and caption come back with them (buttons without their counts told nothing), and the
  // frame of the faery's and the dog's buttons with those.
  void ShowFramesWithTheirButtons();
  void UpdateCounters();
  void UpdateCharacterTexts(MGCharacter* pCharacter);
  // The action description of a selected villager, composed again only when what it depends on changed.
  void UpdateActionDescription(MGCharacter* pCharacter);
  str ComposeActionDescription(MGCharacter* pCharacter) const;
  void SetNumber(EText eText, int iValue);
  void SetText(EText eText, const str& sText);
  void Show(TWindow* pWindow, bool bShown);
  void ShowAll(TWindow* const* apWindows, int iCount, bool bShown);
  // The game's bottom-HUD hook is this window while it is open: plugged in as it opens and on each of its ticks
  // (a game made after the HUD gets it then), out as it closes.
  void InstallOnGame();

  std::shared_ptr<TSprite> m_pBackground;
  std::shared_ptr<TSprite> m_pLeftPiece;
  std::shared_ptr<TSprite> m_pRightPiece;
  str m_sHoverText;
  uint32_t m_uHoverRevision = 0;
  // The selected object whose name effect was played last. Ids, not addresses: a freed object and a new one at the
  // same address are different objects.
  ObjectID m_NamedObjectID = INVALID_OBJECT_ID;
  std::vector<std::shared_ptr<HX2DFx>> m_vInterfaceFX;

  EPanel m_ePanel = kPopulation;
  TButton* m_apButtons[kButtons] = {};
  TText* m_apTexts[kTexts] = {};
  TImage* m_pPortrait = nullptr;
  TWindow* m_apPopulation[kPopulationChildren] = {};
  TWindow* m_pMoodFrame = nullptr;
  TWindow* m_pMoodCaption = nullptr;
  TWindow* m_pGuideFrame = nullptr;
  TWindow* m_apCharacter[kCharacterChildren] = {};
  TWindow* m_apMorals[3] = {};
  TWindow* m_apIcons[4] = {};

  // What the texts of the character sheet were made from.
  ObjectID m_SheetCharacterID = INVALID_OBJECT_ID;
  ObjectID m_DescribedElementID = INVALID_OBJECT_ID;
  ObjectID m_DescribedIntentionID = INVALID_OBJECT_ID;
  int m_iDescribedStandby = -1;
  int m_iDescribedFinished = -1;
  int m_iDescribedDragging = -1;
  uint32_t m_uDescribedHover = 0;
  int m_iDescriptionAge = 0;

  // The villagers for the mood counts, gathered again only once one came or went (the registry's count of them
  // moved): their morals are read every frame, the registry is walked a few times a game. The count is 0 only
  // before any villager was ever registered, when the list is rightly empty.
  std::vector<const MGCharacter*> m_vCharacters;
  uint64_t m_uCharactersListed = 0;
};

#endif // GAME_UI_MGBOTTOMHUD_H
