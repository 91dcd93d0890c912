// Stand-ins of the quests' operations, so that the rest of the program links while they are being written.

#if __has_include("game/quests/MGCheck.h")
#include "game/quests/MGCheck.h"
#else
#include "engine/core/HX2DObject.h"
// Used only when the header is not found. An empty class is still a complete type, which code
// needs to hold an MGCheck by value or delete one properly.
class MGCheck : public HX2DBase {};
#endif

#include "game/core/MGGame.h"
#include "game/quests/MGIQuestInterface.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"

// Looks the game up on each call, so an interface the game gets later is picked up by the next
// call. A caller that keeps the reference would stay on the old one. With no game, or a game
// without an interface, the shared fallback object answers, so callers need no null test.
MGIQuestInterface& MGIQuestInterface::Get() {
  // Built on the first call and alive until the program ends, which keeps the returned reference
  // valid.
  static MGIQuestInterface silent;
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetQuestInterface()) return *pGame->GetQuestInterface();
  return silent;
}

// ---- MGQuest ----
MGQuestDesc::MGQuestDesc() = default;
MGQuestDesc::~MGQuestDesc() = default;
MGQuest::MGQuest() = default;
MGQuest::~MGQuest() = default;
ErrorCodeID MGQuest::LoadFromLua(TLuaTable*, MGQuestDesc*) { return 0; }
// Only the base part is set up from the description; nothing specific to a quest is copied.
ErrorCodeID MGQuest::Create(const HX2DObjectDesc* pDesc) { return HX2DObject::Create(pDesc); }
ErrorCodeID MGQuest::Description(HX2DObjectDesc* pDesc) { return HX2DObject::Description(pDesc); }
ErrorCodeID MGQuest::Update(float) { return 0; }
ErrorCodeID MGQuest::Save(HX2DFile* pFile) { return HX2DObject::Save(pFile); }
ErrorCodeID MGQuest::NewStart(MGCharacter*) { return 0; }
// Success is returned without any change of state, so an element that reports its end here does
// not move the quest on.
ErrorCodeID MGQuest::NotifyCompleted() { return 0; }
ErrorCodeID MGQuest::SetCompleted() { return 0; }
// This test and the three after it answer no without reading any state, and a null character is
// accepted.
bool MGQuest::ArePrerequisitesCompleted() { return false; }
bool MGQuest::AreRequirementsMetByCharacter(MGCharacter*) { return false; }
bool MGQuest::AreRequirementsMet() { return false; }
bool MGQuest::IsInProgress() { return false; }

// ---- MGQuestElement ----
str MGQuestElement::m_sBanquetPlay;
// Static strings, one copy shared by all elements; they start empty and ResetSharedValues leaves
// them as they are.
str MGQuestElement::m_sBanquetBrew;
str MGQuestElement::m_sBanquetCook;
str MGQuestElement::m_sBanquetDance;
int MGQuestElement::m_iTutoPercent = 0;

MGQuestElementDesc::MGQuestElementDesc() = default;
MGQuestElementDesc::~MGQuestElementDesc() = default;
MGQuestElement::MGQuestElement() = default;
MGQuestElement::~MGQuestElement() = default;
ErrorCodeID MGQuestElement::LoadFromLua(TLuaTable*, MGQuestElementDesc*) { return 0; }
ErrorCodeID MGQuestElement::CheckDescription(const MGQuestElementDesc&) { return 0; }
ErrorCodeID MGQuestElement::Create(const HX2DObjectDesc* pDesc) { return HX2DObject::Create(pDesc); }
ErrorCodeID MGQuestElement::PostCreate() { return 0; }
ErrorCodeID MGQuestElement::Description(HX2DObjectDesc* pDesc) { return HX2DObject::Description(pDesc); }
ErrorCodeID MGQuestElement::Update(float) { return 0; }
ErrorCodeID MGQuestElement::Save(HX2DFile* pFile) { return HX2DObject::Save(pFile); }
bool MGQuestElement::CanStart(MGCharacter*, str& sEmoticon) {
  // Emptied before the refusal, so a caller that reuses its string does not show the emoticon of
  // an earlier answer.
  sEmoticon = "";
  return false;
}
bool MGQuestElement::CanWork() { return false; }
bool MGQuestElement::MustContinue() { return false; }
ErrorCodeID MGQuestElement::NewStart() { return 0; }
// The character is not stored, which agrees with IsUser answering false for everyone and with the
// user count staying at 0.
ErrorCodeID MGQuestElement::RegisterUser(MGCharacter*) { return 0; }
ErrorCodeID MGQuestElement::UnregisterUser(MGCharacter*, bool) { return 0; }
// An empty list: the caller gets no action to run or to free.
std::list<MGAction*> MGQuestElement::CopyActions() { return {}; }
bool MGQuestElement::ArePrerequisitesCompleted() { return false; }
bool MGQuestElement::AreRequirementsMet() { return false; }
void MGQuestElement::DisplayInTome(bool) {}
ErrorCodeID MGQuestElement::OnFirstClic() { return 0; }
ErrorCodeID MGQuestElement::ChangeDepositZone(const str&, MGFoodStock*) { return 0; }
bool MGQuestElement::IsBanquet() const { return false; }
bool MGQuestElement::IsBanquetExceptDance() const { return false; }
// The percentage is the work left, not the work done. GetWorkDone takes it from 99, so 100 gives
// -1, under the first effect threshold of 1, and GetActionDescription raises that to 0.
float MGQuestElement::GetProgressPercent() { return 100.f; }
str MGQuestElement::GetActionDescription(MGCharacter*) { return ""; }
// Does not go through SetCompleted, so no callback, gain or release of workers follows.
ErrorCodeID MGQuestElement::Complete() { return 0; }
ErrorCodeID MGQuestElement::SetCompleted() { return 0; }
void MGQuestElement::SetFirstPercentTimer(float) {}
void MGQuestElement::DeleteFirstPercentTimer() {}
bool MGQuestElement::IsOnScreen() const { return false; }
str MGQuestElement::GetRequirementsText(MGCharacter*) { return ""; }
str MGQuestElement::GetStartEmoticon() { return ""; }
str MGQuestElement::GetStandByText() { return ""; }
bool MGQuestElement::IsUser(const MGCharacter*) const { return false; }
ErrorCodeID MGQuestElement::ReadSharedValues() { return 0; }
void MGQuestElement::ResetSharedValues() {}
int MGQuestElement::GetNumberOfUsersUsingQuestElement(const str&) { return 0; }
