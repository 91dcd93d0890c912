// Stand-ins of the villager brain's jobs and idle life, the conversation and the dance, so that the rest of the
// game links while they are written.
#include "engine/tools/HX2DTimer.h"
#include "game/ai/MGCharacterBrain.h"
#include "game/ai/MGDance.h"
#include "game/ai/MGDiscuss.h"

// The jobs and idle-life calls here change nothing and return 0, the value that callers in this
// program read as success. A caller therefore carries on as if the quest had been loaded.
ErrorCodeID MGCharacterBrain::LoadQuest(MGQuestElement*, bool, bool) { return 0; }
ErrorCodeID MGCharacterBrain::LoadQuestOnDrop(MGQuestElement*, bool) { return 0; }
ErrorCodeID MGCharacterBrain::UnloadQuest(bool) { return 0; }
bool MGCharacterBrain::IsHungry(bool) const { return false; }
ErrorCodeID MGCharacterBrain::GoEat() { return 0; }
ErrorCodeID MGCharacterBrain::AutoRecolt() { return 0; }
bool MGCharacterBrain::IsRecolting() const { return false; }
void MGCharacterBrain::StartWaitTimer() {}
ErrorCodeID MGCharacterBrain::FindDiscussionPartner() { return 0; }
ErrorCodeID MGCharacterBrain::StartDiscussion(const TVec2&) { return 0; }
ErrorCodeID MGCharacterBrain::ReleasePartner() { return 0; }
ErrorCodeID MGCharacterBrain::WanderAfterMeal() { return 0; }
ErrorCodeID MGCharacterBrain::SetScared() { return 0; }
ErrorCodeID MGCharacterBrain::Socialize(int, const str&, const TVec2&) { return 0; }
ErrorCodeID MGCharacterBrain::AttackSpirit(const TVec2&) { return 0; }
ErrorCodeID MGCharacterBrain::WaitAtJob() { return 0; }
// The caller's list is emptied before false is returned, so entries left from an earlier call
// can't be taken for actions to simulate. The float is not written: it keeps the value the caller
// gave it.
bool MGCharacterBrain::GetActionsToSimulate(std::list<MGAction*>& lActions, float&) {
  lActions.clear();
  return false;
}
void MGCharacterBrain::DropQuestToLoad() {}

// The timer description is owned by raw pointer, made here and deleted in the destructor. Code
// that puts another one in m_pDiscussTimer must delete the old one first.
MGDiscussDesc::MGDiscussDesc() : m_pDiscussTimer(new HX2DTimerDesc()) {}
MGDiscussDesc::~MGDiscussDesc() { delete m_pDiscussTimer; }
MGDiscuss::MGDiscuss() = default;
MGDiscuss::~MGDiscuss() = default;
ErrorCodeID MGDiscuss::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDiscuss::Description(HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDiscuss::Update(float) { return 0; }
ErrorCodeID MGDiscuss::Save(HX2DFile*) { return 0; }
ErrorCodeID MGDiscuss::SetInProgress() { return 0; }
ErrorCodeID MGDiscuss::SetDone() { return 0; }
ErrorCodeID MGDiscuss::Cancel() { return 0; }
// Update and SetDone leave no trace that this could report, so the answer stays false even after
// SetDone has returned 0.
bool MGDiscuss::IsFinished() { return false; }
str MGDiscuss::GetLabel() { return str(); }
ErrorCodeID MGDiscuss::LoadFromLua(TLuaTable*, MGDiscussDesc*) { return 0; }
// Callers must test for null before using the result, as they must with CreateAnim, which returns
// null when its Create fails.
MGDiscuss* CreateDiscuss(const str&, float, float, const TVec2&) { return nullptr; }

// Same ownership as the discussion's timer: one allocation here, one delete in the destructor.
MGDanceDesc::MGDanceDesc() : m_DanceTimer(new HX2DTimerDesc()) {}
MGDanceDesc::~MGDanceDesc() { delete m_DanceTimer; }
MGDance::MGDance() = default;
MGDance::~MGDance() = default;
ErrorCodeID MGDance::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDance::Description(HX2DObjectDesc*) { return 0; }
ErrorCodeID MGDance::Update(float) { return 0; }
ErrorCodeID MGDance::Simulate(float) { return 0; }
ErrorCodeID MGDance::Save(HX2DFile*) { return 0; }
ErrorCodeID MGDance::SetInProgress() { return 0; }
bool MGDance::IsFinished() { return false; }
void MGDance::StartDanceTimer() {}
ErrorCodeID MGDance::LoadFromLua(TLuaTable*, MGDanceDesc*) { return 0; }
