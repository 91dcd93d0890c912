/*
 * Keeps the bar at the bottom of the game screen in step with the selected object. On each tick
 * OnTaskAnimate chooses one of three panels, lets the tuning switches hide or show buttons, then
 * refreshes the counters and texts; the panel comes first because the gates correct what it has
 * just enabled. The child windows are looked up once by name and may be null, which Show, SetText
 * and SetNumber tolerate. Draw follows changes of screen width, and PostDraw paints the effects
 * queued by AddInterfaceFX over the widgets.
 */
#include "game/ui/MGBottomHUD.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/HX2DCast.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DIDraggable.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGLabels.h"
#include "game/core/MGSettings.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuestElement.h"
#include "game/ui/MGInterfaceHighlight.h"
#include "game/ui/MGReplaceOnFullscreenTogglingSpider.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGFoodStocks.h"
#include "game/world/MGSource.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGStaticObject.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowStyle.h"

namespace {

// The layouts are drawn for this width; a screen of another width moves the children at opening.
constexpr int kLayoutWidth = 1024;
// The end pieces hang this far from the centre piece's centre.
constexpr float kPieceOffset = 596.f;
// The effect that greets a newly selected object's name.
const char* const kNameFX = "fx/fx_interface_3_bouton_large.lua";
// A quest element's texts (its progress, the helpers it still waits for) are composed again this often, in ticks,
// while nothing else about the villager changes.
constexpr int kElementTextTicks = 8;

// FindChildren stores name i in slot i of m_apButtons, which the rest of the code indexes with
// constants such as kFee and kMap. A name added or moved here needs the same change in that enum.
const char* const kButtonNames[] = {"fee", "map", "tome", "boutique", "vitesse", "chien", "img_pop_heureux",
                                    "img_pop_normal", "img_pop_triste", "previouscharacter", "nextcharacter"};
// Same rule as for the buttons: the position of a name is its EText index.
const char* const kTextNames[] = {"population_value", "food_value", "faery_value", "action_description",
                                  "pop_heureux_value", "pop_normal_value", "pop_triste_value", "name_field",
                                  "nature_field", "exploration_field", "knowledge_field", "music_field",
                                  "nom_ld_field", "desc_ld_field"};
// From very happy to sad, the order that the index 2 - GetMoodBand() relies on in
// ShowCharacterSheet.
const char* const kMoralNames[] = {"morals_veryhappy", "morals_happy", "morals_sad"};
const char* const kIconNames[] = {"icon_nature", "icon_exploration", "icon_savoir", "icon_musique"};

// Which switch of the scripts hides a gated button (when false) and which shows it (when true); null: none.
struct Gate {
  int iButton;
  // Pointers to members, so the table can be static while ApplyGates reads the current value of
  // each switch through the tuning object.
  bool MGTuningData::*pHide;
  bool MGTuningData::*pShow;
};

} // namespace

MGBottomHUD::MGBottomHUD() {
  m_pBackground = TSprite::Create(0, TTexture::Get("backgrounds/interface_1024"));
  m_pLeftPiece = TSprite::Create(0, TTexture::Get("backgrounds/interface_left_168"));
  m_pRightPiece = TSprite::Create(0, TTexture::Get("backgrounds/interface_right_168"));
  m_pLeftPiece->SetPosition(-kPieceOffset, 0.f);
  m_pRightPiece->SetPosition(kPieceOffset, 0.f);
  // As children of the centre piece the end pieces are placed relative to it, so moving
  // m_pBackground alone moves the whole bar.
  m_pBackground->AddChild(m_pLeftPiece);
  m_pBackground->AddChild(m_pRightPiece);
  InstallOnGame();
}

MGBottomHUD::~MGBottomHUD() {
  MGReleaseTooltipBubble(this);
  MGGame* pGame = MGGame::GetInstance();
  // The game may have been given another HUD since; only a link to this one is cut, so that the
  // game keeps no pointer to a destroyed window.
  if (pGame && pGame->GetBottomHUD() == this) pGame->SetBottomHUD(nullptr);
  m_pBackground->RemoveChildren();
  m_vInterfaceFX.clear();
}

void MGBottomHUD::InstallOnGame() {
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetBottomHUD() != this) pGame->SetBottomHUD(this);
}

void MGBottomHUD::Init(TWindowStyle& style) {
  TWindow::Init(style);
  // A missing or negative height in the layout becomes 0.
  const int iHeight = std::max(0, style.GetInt("h", 0));
  const int iWidth = MGSettings::GetScreenWidth();
  SetWindowSize(iWidth, iHeight);
  StartWindowAnimation(33, true, true, false);
  // The sprite stands at the middle of the window, the point from which the end pieces and the
  // interface effects are measured.
  m_pBackground->SetPosition(iWidth * 0.5f, iHeight * 0.5f);
}

void MGBottomHUD::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  // The layout is drawn 1024 wide: opened on a wider screen, its children keep their places about the centre.
  if (GetWindowWidth() != kLayoutWidth) Recentre(kLayoutWidth);
  FindChildren();
  // No panel is chosen while there is no game or it is still loading, so the villager's widgets
  // have to start hidden here.
  for (TWindow* pWindow : m_apCharacter) Show(pWindow, false);
  Show(m_apButtons[kPrevious], false);
  Show(m_apButtons[kNext], false);
}

void MGBottomHUD::FindChildren() {
  for (int i = 0; i < kButtons; ++i) m_apButtons[i] = MG_REQUIRE_CHILD(TButton, this, kButtonNames[i]);
  for (int i = 0; i < kTexts; ++i) m_apTexts[i] = MG_REQUIRE_CHILD(TText, this, kTextNames[i]);
  m_pPortrait = MG_REQUIRE_CHILD(TImage, this, "portrait");
  for (int i = 0; i < 3; ++i) m_apMorals[i] = MG_REQUIRE_CHILD(TWindow, this, kMoralNames[i]);
  for (int i = 0; i < 4; ++i) m_apIcons[i] = MG_REQUIRE_CHILD(TWindow, this, kIconNames[i]);

  m_pMoodCaption = MG_REQUIRE_CHILD(TWindow, this, "morals");
  m_pMoodFrame = MG_REQUIRE_CHILD(TWindow, this, "img_cadre_morale_population");
  m_pGuideFrame = MG_REQUIRE_CHILD(TWindow, this, "img_cadre_chien_fee");
  // The groups copy the pointers found above, so they must be filled after every lookup. Null
  // entries are kept, and the array sizes have to match the group constants.
  TWindow* const apPopulation[kPopulationChildren] = {
      m_pMoodCaption, m_apButtons[kHeureux], m_apButtons[kNormal], m_apButtons[kTriste],
      m_apTexts[kHeureuxValue], m_apTexts[kNormalValue], m_apTexts[kTristeValue], m_pMoodFrame, m_pGuideFrame};
  std::copy(apPopulation, apPopulation + kPopulationChildren, m_apPopulation);
  TWindow* const apCharacter[kCharacterChildren] = {
      m_pPortrait, m_apButtons[kPrevious], m_apButtons[kNext], m_apMorals[0], m_apMorals[1], m_apMorals[2],
      m_apIcons[0], m_apIcons[1], m_apIcons[2], m_apIcons[3], m_apTexts[kNameField], m_apTexts[kNatureField],
      m_apTexts[kExplorationField], m_apTexts[kKnowledgeField], m_apTexts[kMusicField]};
  std::copy(apCharacter, apCharacter + kCharacterChildren, m_apCharacter);
}

void MGBottomHUD::Show(TWindow* pWindow, bool bShown) {
  if (pWindow) pWindow->SetEnabled(bShown);
}

void MGBottomHUD::ShowAll(TWindow* const* apWindows, int iCount, bool bShown) {
  for (int i = 0; i < iCount; ++i) Show(apWindows[i], bShown);
}

void MGBottomHUD::SetText(EText eText, const str& sText) {
  if (TText* pText = m_apTexts[eText]) pText->SetText(sText);
}

void MGBottomHUD::SetNumber(EText eText, int iValue) {
  TText* pText = m_apTexts[eText];
  if (!pText) return;
  // Wide enough for the longest 32-bit value: "-2147483648" takes 11 characters and the
  // terminator.
  char acBuffer[16];
  std::snprintf(acBuffer, sizeof(acBuffer), "%d", iValue);
  // Laid out again only when the number changed.
  if (std::strcmp(pText->GetText().c_str(), acBuffer) != 0) pText->SetText(acBuffer);
}

// A plain cast of a double beyond the range of int is undefined, so the value goes through
// lw::ClampToInt before it is held between 0 and kCounterCap. A reserve of -3 shows as 0.
int MGBottomHUD::CounterValue(double dValue) { return std::clamp(lw::ClampToInt(dValue), 0, kCounterCap); }

bool MGBottomHUD::OnMouseMove(const TPoint& point) {
  MGShowDefaultCursor();
  return true;
}

bool MGBottomHUD::OnTaskAnimate() {
  // Plugged in again on every tick, not only at opening: a game screen opened by a script of the running game
  // gets its game on its game window's first tick, after its HUD was made and plugged into the game then ending.
  InstallOnGame();
  MGGame* pGame = MGGame::GetInstance();
  if (!pGame || pGame->GetGameState() == GameState::LOADING) return true;

  HX2DRenderableObject* pSelected = pGame->GetSelectedSprite();
  // A dynamic_cast of null gives null, so having nothing selected falls through to the population
  // panel, as does selecting the background.
  MGCharacter* pCharacter = dynamic_cast<MGCharacter*>(pSelected);
  if (pCharacter) ShowCharacterSheet(pCharacter);
  else if (pSelected && pSelected != MGBackground::GetInstance()) ShowObjectSheet(pSelected);
  else ShowPopulation();

  // After the panel: the panels enable whole groups without looking at the switches, and a button
  // switched off would otherwise stay visible.
  ApplyGates();
  // The other two panels enable the mood texts and frames themselves; the villager's sheet hides
  // them, though the gates may just have brought some of their buttons back.
  if (m_ePanel == kCharacterSheet) ShowFramesWithTheirButtons();
  UpdateCounters();
  if (pCharacter) {
    // Has to precede UpdateCharacterTexts, which stores the new villager in m_SheetCharacterID. In
    // the other order a change between two idle villagers would look like no change, and the old
    // line could stay for several ticks.
    UpdateActionDescription(pCharacter);
    UpdateCharacterTexts(pCharacter);
  } else {
    static const str s_sNone;
    SetText(kActionDescription, s_sNone);
    // Forgetting the villager makes the next selection load the name and portrait and compose the
    // action line again, even for the same one.
    m_SheetCharacterID = INVALID_OBJECT_ID;
  }
  return true;
}

void MGBottomHUD::ShowPopulation() {
  m_ePanel = kPopulation;
  // Selecting the same object again after this panel fills its texts and plays its greeting once
  // more.
  m_NamedObjectID = INVALID_OBJECT_ID;
  ShowAll(m_apCharacter, kCharacterChildren, false);
  Show(m_apTexts[kNomField], false);
  Show(m_apTexts[kDescField], false);
  ShowAll(m_apPopulation, kPopulationChildren, true);
}

void MGBottomHUD::ShowCharacterSheet(MGCharacter* pCharacter) {
  m_ePanel = kCharacterSheet;
  // The mood buttons go too, but ApplyGates runs later in the same tick and can enable them again.
  ShowAll(m_apPopulation, kPopulationChildren, false);
  Show(m_apTexts[kNomField], false);
  Show(m_apTexts[kDescField], false);
  // No hover look may stay on a mood button the sheet covers.
  for (int i : {kHeureux, kNormal, kTriste})
    if (m_apButtons[i]) m_apButtons[i]->OnMouseLeave();
  Show(m_pPortrait, true);
  Show(m_apButtons[kPrevious], true);
  Show(m_apButtons[kNext], true);

  // The mood pictures go from very happy (0) to sad (2).
  const MGTuning* pTuning = MGTuning::Get();
  // The bands run the other way from the pictures: band 2 gives picture 0, very happy, and band 0
  // gives picture 2, sad. Without tuning the sad picture is shown.
  const int iMood = pTuning ? 2 - pTuning->GetMoodBand(pCharacter->GetMoral()) : 2;
  for (int i = 0; i < 3; ++i) Show(m_apMorals[i], i == iMood);
  for (TWindow* pIcon : m_apIcons) Show(pIcon, true);
  for (int i : {kNameField, kNatureField, kExplorationField, kKnowledgeField, kMusicField}) Show(m_apTexts[i], true);
}

void MGBottomHUD::ShowObjectSheet(HX2DRenderableObject* pObject) {
  m_ePanel = kObjectSheet;
  // Only the villager's widgets are hidden: this sheet keeps the population group and adds the
  // name and description fields to it.
  ShowAll(m_apCharacter, kCharacterChildren, false);
  // Compared by ID and not by pointer, since the address of a destroyed object can be used again
  // by another.
  if (pObject->GetID() != m_NamedObjectID) {
    // The texts change only with the object, and the effect greets each newly selected one.
    str sName;
    str sDescription;
    MGSource* pSource = dynamic_cast<MGSource*>(pObject);
    MGStaticObject* pStatic = dynamic_cast<MGStaticObject*>(pObject);
    // The first matching type decides the two label keys. A static object whose HUD name is "well"
    // looks up "well" and "well_desc", while a source is described by its content, with no suffix.
    if (dynamic_cast<MGSpirit*>(pObject)) {
      sName = "Spirit";
      sDescription = "Spirit_desc";
    } else if (pSource) {
      // A source without a HUD name of its own falls back on its object name.
      sName = pSource->GetHUDName().empty() ? pObject->GetName() : pSource->GetHUDName();
      sDescription = pSource->GetContent();
    } else if (pStatic) {
      sName = pStatic->GetHUDName();
      sDescription = pStatic->GetHUDName() + "_desc";
    } else {
      sName = pObject->GetName();
      sDescription = pObject->GetName() + "_desc";
    }
    SetText(kNomField, MGLabels::Get(sName, ""));
    SetText(kDescField, MGLabels::Get(sDescription, ""));
    // A layout without the name field was reported as the HUD opened: no greeting then.
    if (m_apTexts[kNomField]) HX2D_REPORT(PlayInterfaceFXOnWindow( "nom_ld_field", kNameFX, "" ));
    // Stored last, so the lookups and the effect above run once per newly selected object and not
    // on each tick.
    m_NamedObjectID = pObject->GetID();
  }
  ShowAll(m_apPopulation, kPopulationChildren, true);
  Show(m_apTexts[kNomField], true);
  Show(m_apTexts[kDescField], true);
}

void MGBottomHUD::ApplyGates() {
  const MGTuning* pTuning = MGTuning::Get();
  if (!pTuning) return;
  // Where both columns name the same switch, the button follows it both ways. The mood buttons are
  // hidden by one switch and shown by another. Previous and next have no showing switch: only the
  // villager's sheet enables them, and the gate can just take them away.
  static const Gate kGates[] = {
      {kFee, &MGTuningData::m_bFaeryButtonActivated, &MGTuningData::m_bFaeryButtonActivated},
      {kMap, &MGTuningData::m_bMapButtonActivated, &MGTuningData::m_bMapButtonActivated},
      {kTome, &MGTuningData::m_bTomeButtonActivated, &MGTuningData::m_bTomeButtonActivated},
      {kBoutique, &MGTuningData::m_bShopButtonActivated, &MGTuningData::m_bShopButtonActivated},
      {kVitesse, &MGTuningData::m_bSpeedButtonActivated, &MGTuningData::m_bSpeedButtonActivated},
      {kChien, &MGTuningData::m_bDogButtonActivated, &MGTuningData::m_bDogButtonActivated},
      {kHeureux, &MGTuningData::m_bButtonHUDActivated, &MGTuningData::m_bDogButtonActivated},
      {kNormal, &MGTuningData::m_bButtonHUDActivated, &MGTuningData::m_bDogButtonActivated},
      {kTriste, &MGTuningData::m_bButtonHUDActivated, &MGTuningData::m_bDogButtonActivated},
      {kPrevious, &MGTuningData::m_bButtonHUDActivated, nullptr},
      {kNext, &MGTuningData::m_bButtonHUDActivated, nullptr},
  };
  for (const Gate& gate : kGates) {
    TButton* pButton = m_apButtons[gate.iButton];
    if (!pButton) continue;
    // Read once, so an entry hides or shows its button but cannot do both in one tick. A word with
    // kFlagEnabled and another bit set fails the hiding test, and the showing branch then only
    // sets a bit that is already there, so the word is unchanged.
    const unsigned uFlags = pButton->GetFlags();
    // Only a button whose flag word is exactly "shown" is hidden here: one with other bits set stays.
    if (!(pTuning->*gate.pHide) && uFlags == TWindow::kFlagEnabled) pButton->SetFlags(0);
    else if (gate.pShow && (pTuning->*gate.pShow) && uFlags != TWindow::kFlagEnabled)
      pButton->SetFlags(uFlags | TWindow::kFlagEnabled);
  }
}

void MGBottomHUD::ShowFramesWithTheirButtons() {
  // A button the layout lacks counts as not shown, so its value and frame do not appear alone.
  const auto Shown = [this](EButton eButton) { return m_apButtons[eButton] && m_apButtons[eButton]->IsEnabled(); };
  const std::pair<EButton, EText> kMoods[] = {
      {kHeureux, kHeureuxValue}, {kNormal, kNormalValue}, {kTriste, kTristeValue}};
  bool bAnyMood = false;
  for (const auto& mood : kMoods) {
    // Each count follows its own button, while the frame and the caption stay as long as one of
    // the three is shown.
    Show(m_apTexts[mood.second], Shown(mood.first));
    bAnyMood = bAnyMood || Shown(mood.first);
  }
  Show(m_pMoodFrame, bAnyMood);
  Show(m_pMoodCaption, bAnyMood);
  // The fairy and the dog share this frame, so it goes only when both of their buttons are gone.
  Show(m_pGuideFrame, Shown(kFee) || Shown(kChien));
}

void MGBottomHUD::UpdateCounters() {
  // Used without a null test: OnTaskAnimate returns early when there is no game, and a new caller
  // must check the same.
  MGGame* pGame = MGGame::GetInstance();
  SetNumber(kPopulationValue, static_cast<int>(HX2DObjectManager::GetObjectCount(Class::MG_CHARACTER)));
  SetNumber(kFoodValue, CounterValue(pGame->GetFoodStocks().GetFoodReserveValue()));
  SetNumber(kFaeryValue, CounterValue(pGame->GetFaerie()));

  const MGTuning* pTuning = MGTuning::Get();
  // Very happy, happy, sad; without tuning every villager counts very happy.
  int aiMoods[3] = {0, 0, 0};
  // The list of villagers is rebuilt only when the registration count has moved. It holds raw
  // pointers, so it relies on that count changing whenever the set of villagers does.
  const uint64_t uRegistrations = HX2DObjectManager::GetRegistrationCount(Class::MG_CHARACTER);
  if (uRegistrations != m_uCharactersListed) {
    m_vCharacters.clear();
    for (const auto& entry : HX2DObjectManager::ViewIDMap(Class::MG_CHARACTER))
      if (const MGCharacter* pCharacter = HX2DCast<const MGCharacter>(entry.second)) m_vCharacters.push_back(pCharacter);
    m_uCharactersListed = uRegistrations;
  }
  // Moods are counted afresh on each tick, because morale changes without a registration.
  // Villagers in bands 2, 2 and 0 give 2 very happy, 0 happy and 1 sad.
  for (const MGCharacter* pCharacter : m_vCharacters)
    ++aiMoods[pTuning ? 2 - pTuning->GetMoodBand(pCharacter->GetMoral()) : 0];
  SetNumber(kHeureuxValue, aiMoods[0]);
  SetNumber(kNormalValue, aiMoods[1]);
  SetNumber(kTristeValue, aiMoods[2]);
}

void MGBottomHUD::UpdateCharacterTexts(MGCharacter* pCharacter) {
  // Name and portrait are set once per villager; the four levels below can rise while the sheet is
  // open, so they are compared on each tick.
  if (pCharacter->GetID() != m_SheetCharacterID) {
    m_SheetCharacterID = pCharacter->GetID();
    SetText(kNameField, MGLabels::Get(pCharacter->GetName(), ""));
    std::shared_ptr<TTexture> pPortrait = pCharacter->GetPortrait();
    if (m_pPortrait && pPortrait) m_pPortrait->SetTexture(pPortrait, 1.f);
  }
  SetNumber(kNatureField, pCharacter->GetCompetenceLevel(Competence::NATURE));
  SetNumber(kExplorationField, pCharacter->GetCompetenceLevel(Competence::EXPLORATION));
  SetNumber(kKnowledgeField, pCharacter->GetCompetenceLevel(Competence::KNOWLEDGE));
  SetNumber(kMusicField, pCharacter->GetCompetenceLevel(Competence::MUSIC));
}

void MGBottomHUD::UpdateActionDescription(MGCharacter* pCharacter) {
  const MGCharacterBrain* pBrain = pCharacter->GetBrain();
  const MGQuestElement* pElement = nullptr;
  const MGAction* pIntention = nullptr;
  int iStandby = 0;
  if (pBrain) {
    pElement = pBrain->GetAssignedQuestElement();
    pIntention = pBrain->GetCurrentIntention();
    iStandby = pBrain->IsStandby() ? 1 : 0;
  }
  // Part of the comparison below because picking a villager up or dropping it can switch the line
  // between an action and the hover text.
  const int iDragging = pCharacter->m_bDragging ? 1 : 0;
  // The end of the work is told the frame it comes, not with the next periodic refresh.
  const int iFinished = pElement && pElement->IsWorkFinished() ? 1 : 0;
  // INVALID_OBJECT_ID stands for none, so gaining or losing an element or an intention shows up as
  // a changed ID.
  const ObjectID elementID = pElement ? pElement->GetID() : INVALID_OBJECT_ID;
  const ObjectID intentionID = pIntention ? pIntention->GetID() : INVALID_OBJECT_ID;
  // Everything that must change the line at once is compared here. The hover text is compared by
  // its revision number, which spares a string comparison.
  const bool bSame = pCharacter->GetID() == m_SheetCharacterID && elementID == m_DescribedElementID &&
                     intentionID == m_DescribedIntentionID && iStandby == m_iDescribedStandby &&
                     iFinished == m_iDescribedFinished && iDragging == m_iDescribedDragging &&
                     m_uHoverRevision == m_uDescribedHover;
  // An element's text moves with its progress, and an action's label may change under the same id: the line is
  // composed again now and then even when nothing else changed, the idle line too.
  if (bSame && ++m_iDescriptionAge < kElementTextTicks) return;
  // These copies have to cover the same inputs as bSame: one that is compared but not stored here
  // would recompose the line on every tick.
  m_DescribedElementID = elementID;
  m_DescribedIntentionID = intentionID;
  m_iDescribedStandby = iStandby;
  m_iDescribedFinished = iFinished;
  m_iDescribedDragging = iDragging;
  m_uDescribedHover = m_uHoverRevision;
  // The age counts unchanged ticks since the last composition. The next seven raise it from 1 to 7
  // and return early; the eighth reaches kElementTextTicks and composes again. A change skips the
  // count and restarts it from 0.
  m_iDescriptionAge = 0;
  SetText(kActionDescription, ComposeActionDescription(pCharacter));
}

str MGBottomHUD::ComposeActionDescription(MGCharacter* pCharacter) const {
  MGCharacterBrain* pBrain = pCharacter->GetBrain();
  MGAction* pIntention = pBrain ? pBrain->GetCurrentIntention() : nullptr;
  if (pBrain) {
    if (MGQuestElement* pElement = pBrain->GetAssignedQuestElement()) {
      // Standby comes before the intention, so a waiting villager shows the element's standby text
      // even with no action under way.
      if (pBrain->IsStandby()) return pElement->GetStandByText();
      // The dragging flag is not consulted here: a villager at work on an element keeps that
      // description while it is carried. With neither standby nor an intention, the code goes on
      // to the general cases below.
      if (pIntention) return pElement->GetActionDescription(pCharacter);
    }
  }
  if (!pCharacter->m_bDragging && pIntention) return pIntention->GetLabel();
  // Reached when the villager is dragged or has no intention: the hover text while it is carried,
  // otherwise the idle label.
  return pCharacter->m_bDragging ? m_sHoverText : MGLabels::Get("glande", "");
}

void MGBottomHUD::Recentre(int iPreviousWidth) {
  // The spider is given the old width, so the window must already have its new one; Draw sets it
  // just before calling.
  MGReplaceOnFullscreenTogglingSpider spider(iPreviousWidth);
  ForEachChild(&spider, false);
}

void MGBottomHUD::Draw() {
  MGGame* pGame = MGGame::GetInstance();
  // The return also skips the width check, so a display change made in the shop is caught up with
  // on the first draw after it.
  if (pGame && pGame->GetGameState() == GameState::SHOP) return;
  const int iWidth = MGSettings::GetScreenWidth();
  // Kept before SetWindowSize overwrites it, since Recentre needs the width the children were
  // placed for.
  const int iPreviousWidth = GetWindowWidth();
  if (iPreviousWidth != iWidth) {
    // The display mode changed. The windows of the game's screen above the HUD took the new size with the game
    // window; the HUD takes the width itself and moves its children.
    SetWindowSize(iWidth, GetWindowHeight());
    Recentre(iPreviousWidth);
    m_pBackground->SetPosition(iWidth * 0.5f, GetWindowHeight() * 0.5f);
  }
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer->Begin2d();
  const TRect rect = GetScreenRect();
  // The sprite's position is relative to the window, so the window's screen corner is added as the
  // parent transform.
  m_pBackground->Draw(TDrawSpec(TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top))), -1);
  // Closed only if Begin2d returned true above, which leaves a 2D pass opened by a caller as it
  // was.
  if (bBegun) pRenderer->End2d();
}

void MGBottomHUD::PostDraw() {
  if (m_vInterfaceFX.empty()) return;
  TRenderer* pRenderer = TRenderer::GetInstance();
  const bool bBegun = pRenderer->Begin2d();
  // Over the widgets, placed from the centre piece's centre.
  const TRect rect = GetScreenRect();
  const TDrawSpec screen(TVec2(static_cast<float>(rect.left), static_cast<float>(rect.top)));
  // Adds the window's corner to the centre piece's own place, which makes the offsets given to
  // AddInterfaceFX count from the middle of the bar.
  const TDrawSpec centre = TDrawSpec::Combine(m_pBackground->GetSpec(), screen);
  for (const std::shared_ptr<HX2DFx>& pFx : m_vInterfaceFX) pFx->Draw(centre, -1);
  if (bBegun) pRenderer->End2d();
}

ErrorCodeID MGBottomHUD::AddInterfaceFX(const str& sScriptFile, int iOffsetx, int iOffsety) {
  std::shared_ptr<HX2DFx> pFx = HX2DFx::Create(3, sScriptFile, 0, iOffsetx, iOffsety);
  // An effect that could not be created is an error for the caller, and nothing null enters the
  // list that PostDraw and UpdateInterfaceFX read without a test.
  HX2D_CHECK(pFx != NULL, ERROR_NULL_POINTER);
  // Fixed on the screen: the camera does not move it. It is drawn by PostDraw, over the widgets, not with the
  // background's own pieces.
  pFx->m_bScreenFixed = true;
  m_vInterfaceFX.push_back(pFx);
  return 0;
}

void MGBottomHUD::UpdateInterfaceFX(float fDt) {
  // The index moves on only past an effect that is kept. With a finished one at index 1 of three,
  // erasing it brings the third to index 1, where the next pass handles it.
  for (size_t i = 0; i < m_vInterfaceFX.size();) {
    HX2DFx* pFx = m_vInterfaceFX[i].get();
    if (!pFx->IsDone()) {
      pFx->Update(fDt);
      ++i;
      continue;
    }
    // Detached before the erase, which may destroy the effect while its parent still refers to it.
    if (TSprite* pParent = pFx->GetParent()) pParent->RemoveChild(pFx);
    m_vInterfaceFX.erase(m_vInterfaceFX.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

ErrorCodeID MGBottomHUD::HighlightButton(const str& sButton, bool bLoop) { return MGHighlightButtonNamed(sButton, bLoop); }

void MGBottomHUD::HighlightText(const str& sWindow, float fDuration) {
  HX2D_REPORT(MGHighlightTextNamed( sWindow, fDuration ));
}

void MGBottomHUD::SetActionDescription(const str& sText) {
  // Setting the same text again must not raise the revision, or the action line would be composed
  // anew on each repeated call.
  if (sText == m_sHoverText) return;
  m_sHoverText = sText;
  ++m_uHoverRevision;
}

ErrorCodeID MGBottomHUD::PlayInterfaceFXOnWindow(const str& sWindow, const str& sFXScript, const str& sSecondWindow) {
  TWindow* pWindow = GetChildWindow(sWindow, 1);
  HX2D_CHECK(pWindow, ERROR_NULL_POINTER);
  const TRect& rect = pWindow->GetWindowRect();
  // The window's centre measured from the HUD's centre, as AddInterfaceFX expects. In a HUD 1024
  // wide, a window at left 100 and 50 wide gives 100 + 25 - 512 = -387.
  TPoint Offset(rect.left + rect.GetWidth() / 2 - GetWindowWidth() / 2,
                rect.top + rect.GetHeight() / 2 - GetWindowHeight() / 2);
  if (!sSecondWindow.empty()) {
    TWindow* pOptionalWindow = GetChildWindow(sSecondWindow, 1);
    HX2D_CHECK(pOptionalWindow, ERROR_NULL_POINTER);
    // Halfway between the two windows' corners.
    Offset.x += (pOptionalWindow->GetWindowRect().left - rect.left) / 2;
    Offset.y += (pOptionalWindow->GetWindowRect().top - rect.top) / 2;
  }
  HX2D_CALL(AddInterfaceFX( sFXScript, Offset.x, Offset.y ));
  return 0;
}
