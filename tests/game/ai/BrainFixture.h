#ifndef TESTS_GAME_AI_BRAINFIXTURE_H
#define TESTS_GAME_AI_BRAINFIXTURE_H

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGBrain.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/ai/graph/MGGraph.h"
#include "game/world/MGGnome.h"
#include "sdk/gfx/TAnimatedSprite.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/storage/TXmlNode.h"
#include "tests/game/world/DecorFixture.h"

// What a walker's frame does with its brain, as a villager's does: the brain decides, and while a walk runs the
// walker takes one step of it.
template <class TBase>
class Walker : public TBase {
 public:
  Walker(ObjectID id, const str& sName, const TVec2& vPosition, float fSpeed) {
    this->m_ObjectID = id;
    this->m_sName = sName;
    this->m_fMoveSpeed = fSpeed;
    this->SetPosition(vPosition, false);
  }
  // The test's brain goes here, not with the villager.
  ~Walker() override { DropBrain(); }

  // The brain is the walker's: it is deleted with it (through the registry once registered).
  template <class TBrain>
  TBrain* GiveBrain(const str& sBrainName, ObjectID brainID, std::list<MGAction*> lIntentionsLastFirst = {}) {
    DropBrain();
    auto* pBrain = new TBrain(this);
    m_pTestBrain = pBrain;
    typename BrainDescOf<TBrain>::Type desc;
    if constexpr (std::is_base_of_v<MGCharacterBrain, TBrain>) {
      // A villager's brain as the villager's constructor describes it from a table without brain keys.
      TScript* pScript = TWindowManager::GetInstance()->GetScript();
      pScript->DoLuaString("gNoBrainKeys = {}");
      std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable("gNoBrainKeys"));
      MGCharacterBrain::LoadFromLua(pTable.get(), this->m_sName, &desc);
    }
    desc.m_sName = sBrainName;
    desc.m_ObjectID = brainID;
    desc.m_lIntentions = lIntentionsLastFirst;
    m_iBrainCreateResult = pBrain->Create(&desc);
    return pBrain;
  }
  MGBrain* GetTestBrain() const { return m_pTestBrain; }

  ErrorCodeID Update(float fDt) override {
    if (!m_pTestBrain) return 0;
    if (m_pTestBrain->Update(fDt) != 0) return 1;
    MGAction* pAction = m_pTestBrain->GetCurrentIntention();
    if (pAction && (pAction->GetType() == ActionType::MOVE || pAction->GetType() == ActionType::FLEE))
      MGMove::StepOwner(this, pAction, fDt);
    return 0;
  }

  // The animations asked for, in order; an animation "plays" until StopPlaying (a looping one never stops).
  ErrorCodeID SetAnim(Animation::AnimationID eAnim, bool) override {
    m_vAnims.push_back(eAnim);
    this->m_eCurrentAnim = eAnim;
    StartPlaying();
    return 0;
  }
  void StartPlaying() {
    auto pSprite = this->GetAnimatedImage()->GetAnimatedSprite();
    pSprite->GetScript()->DoLuaString("function Hold() while true do Wait(1000) end end");
    pSprite->Play("Hold");
  }
  void StopPlaying() { this->GetAnimatedImage()->GetAnimatedSprite()->Stop(); }
  void SetSpeed(float fSpeed) { this->m_fMoveSpeed = fSpeed; }
  // The speed given, whatever a villager's level and the game's factors would make of it.
  float GetSpeed() override { return this->m_fMoveSpeed; }
  void SetHunger(float fHunger, float fLimit) {
    this->m_fHunger = fHunger;
    this->m_fHungerLimit = fLimit;
  }
  void SetLikes(int eLiked, float fLikedRatio, int eDisliked, float fDislikedRatio) {
    this->m_eLikedCompetence = eLiked;
    this->m_fLikedJobXpRatio = fLikedRatio;
    this->m_eDislikedCompetence = eDisliked;
    this->m_fDislikedJobXpRatio = fDislikedRatio;
  }
  // The villager's own brain gives way to the test's (which stays the test's to release).
  void SetCharacterBrain(MGCharacterBrain* pBrain) {
    if (this->m_pBrain != pBrain) delete this->m_pBrain;
    this->m_pBrain = pBrain;
  }

  std::vector<Animation::AnimationID> m_vAnims;
  ErrorCodeID m_iBrainCreateResult = -1;

 private:
  template <class TBrain, class = void>
  struct BrainDescOf {
    typedef MGBrainDesc Type;
  };
  template <class TBrain>
  struct BrainDescOf<TBrain, std::enable_if_t<std::is_base_of_v<MGCharacterBrain, TBrain>>> {
    typedef MGCharacterBrainDesc Type;
  };

  void DropBrain() {
    if (!m_pTestBrain) return;
    MGBrain* pBrain = m_pTestBrain;
    m_pTestBrain = nullptr;
    // A villager holding it as its own brain must not keep it once it is gone.
    if constexpr (std::is_base_of_v<MGCharacter, TBase>) {
      if (static_cast<MGBrain*>(this->m_pBrain) == pBrain) this->m_pBrain = nullptr;
    }
    if (HX2DObjectManager::IsCreated() && HX2DObjectManager::GetObjectByID(pBrain->GetID()) == pBrain)
      HX2DObjectManager::UnRegisterObject(pBrain->GetID());
    else
      delete pBrain;
  }

  MGBrain* m_pTestBrain = nullptr;
};

// A walker that is no villager (a creature, or a pet) and one that is.
class TestCreature : public Walker<MGAnimatedObject> {
 public:
  using Walker::Walker;
};
class TestVillager : public Walker<MGGnome> {
 public:
  using Walker::Walker;
};

// A game with its registry, its graph and a script whose action callbacks write a journal. The graph is one tile:
// a meadow (zone 1, map x -400..0, y -300..0) beside a walled garden (zone 2, x 0..400) that it meets only through
// a gate, the middle third of their shared side (map (0, -200) to (0, -100)); below them (y 0..300) a pond that no
// zone covers.
class BrainTest : public DecorTest {
 protected:
  void SetUp() override {
    DecorTest::SetUp();
    Script()->DoLuaString(
        "gJournal = '' gResult = true "
        "function note(name, ...) "
        "  local parts = { name } "
        "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end "
        "  gJournal = gJournal .. table.concat(parts, ',') .. ';' "
        "  return gResult "
        "end "
        "for _, n in ipairs({ 'on_progress', 'on_done', 'on_hidden', 'on_update', 'on_cancel', 'on_retrieve' }) do "
        "  _G[n] = function(...) return note(n, ...) end "
        "end "
        // The villagers' tuning: an idle villager waits long before it looks for someone to talk to.
        "wait_low_limit = 1000 wait_high_limit = 1000 discuss_distance = 40 discuss_length = 5 "
        "laugh_percentage = 0.1 G_socialize_time = 4");
  }
  void TearDown() override {
    // Before the registry goes: an action lets go of its source and its owner as it is deleted.
    m_vBuilt.clear();
    // The registry deletes at its end only what it updates: what the test registered without update is its own.
    for (const auto& kept : m_vRegisteredWithoutUpdate)
      if (HX2DObjectManager::GetObjectByID(kept.first) == kept.second) HX2DObjectManager::UnRegisterObject(kept.first);
    m_vRegisteredWithoutUpdate.clear();
    DecorTest::TearDown();
  }

  str Journal() { return Script()->GetGlobalString("gJournal", "?"); }
  void ClearJournal() { Script()->DoLuaString("gJournal = ''"); }

  void LoadGardenGraph() {
    const str sXml =
        "<root><graph>"
        // The gate comes first among the edges the two zones share: it is the one the border opens.
        "<sommet id=\"1\">" + Edge(400, 100, 400, 200) + Edge(400, 200, 400, 300) + Edge(400, 300, 0, 300) +
        Edge(0, 300, 0, 0) + Edge(0, 0, 400, 0) + Edge(400, 0, 400, 100) + "</sommet>"
        "<sommet id=\"2\">" + Edge(400, 0, 799, 0) + Edge(799, 0, 799, 300) + Edge(799, 300, 400, 300) +
        Edge(400, 300, 400, 200) + Edge(400, 200, 400, 100) + Edge(400, 100, 400, 0) + "</sommet>"
        "<border firstArea=\"1\" secondArea=\"2\"/>"
        "</graph></root>";
    TXmlNode doc;
    ASSERT_TRUE(TXmlNode::ParseString(sXml, doc));
    TXmlNode graph = doc.GetChild("root").GetChild("graph");
    ASSERT_EQ(MGGraph::GetInstance()->AddPaths(&graph, TPoint(0, 0)), 0) << ReadLog();
  }

  template <class TWalker>
  TWalker* AddWalker(ClassID classID, const str& sName, const TVec2& vPosition, float fSpeed = 100.f) {
    auto* pWalker = new TWalker(HX2DObjectManager::GetAvailableID(classID), sName, vPosition, fSpeed);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pWalker), 0);
    return pWalker;
  }

  // Registered without the registry's update (the test drives what it needs), and unregistered, so deleted, as the
  // test ends.
  ErrorCodeID RegisterWithoutUpdate(HX2DObject* pObject) {
    const ErrorCodeID result = HX2DObjectManager::RegisterObjectWithID(pObject, true);
    if (result == 0) m_vRegisteredWithoutUpdate.emplace_back(pObject->GetID(), pObject);
    return result;
  }

  // An action (or any object) registered without updates that no brain took: the test's, unregistered, so
  // deleted, as it ends. Returns it.
  template <class TObject>
  TObject* KeepUntilTheEnd(TObject* pObject) {
    if (pObject) m_vRegisteredWithoutUpdate.emplace_back(pObject->GetID(), pObject);
    return pObject;
  }

  // Frames of the registry's update, as the game runs them; false at the first failed frame.
  bool RunFrames(int iFrames, float fDt) {
    for (int i = 0; i < iFrames; ++i)
      if (HX2DObjectManager::GetInstance()->Update(fDt) != 0) return false;
    return true;
  }

  static bool IsRegistered(const HX2DObject* pObject) {
    return HX2DObjectManager::GetObjectByID(pObject->GetID()) == pObject;
  }

  // Builds an action from a table as its constructor does; null when a step failed. No brain holds it: the test
  // keeps it until it ends.
  template <class TAction, class TDesc, class Load>
  TAction* Build(const str& sTable, Load load) {
    auto table = Table(sTable);
    TDesc desc;
    if (load(table.get(), &desc) != 0) return nullptr;
    auto pAction = std::make_unique<TAction>();
    if (pAction->Create(&desc) != 0) return nullptr;
    m_vBuilt.push_back(std::move(pAction));
    return static_cast<TAction*>(m_vBuilt.back().get());
  }

  // The lines between a block's braces, as a table the class's loader reads back.
  static str BlockAsTable(const str& sBlock) {
    const size_t uOpen = sBlock.find("{\n");
    const size_t uClose = sBlock.rfind("},\n");
    if (uOpen == str::npos || uClose == str::npos) return "{}";
    return "{\n" + sBlock.substr(uOpen + 2, uClose - uOpen - 2) + "}";
  }

  // The action fnBuild makes of sTable saves sExpected, and that block builds an action saving the same bytes.
  void ExpectSaveReadsBack(const char* sClass, const std::function<MGAction*(const str&)>& fnBuild,
                           const str& sTable, const str& sExpected) {
    MGAction* pFirst = fnBuild(sTable);
    ASSERT_NE(pFirst, nullptr) << sClass << "\n" << ReadLog();
    ErrorCodeID result = 1;
    const str sSaved = SaveToText(*pFirst, &result);
    EXPECT_EQ(result, 0) << sClass;
    EXPECT_EQ(sSaved, sExpected) << sClass;
    MGAction* pAgain = fnBuild(BlockAsTable(sSaved));
    ASSERT_NE(pAgain, nullptr) << sClass << "\n" << ReadLog();
    EXPECT_EQ(SaveToText(*pAgain, &result), sSaved) << sClass;
  }

  // What Build made, deleted as the test ends.
  std::vector<std::unique_ptr<MGAction>> m_vBuilt;
  std::vector<std::pair<ObjectID, HX2DObject*>> m_vRegisteredWithoutUpdate;

 private:
  // Tile-local coordinates; the tile (0, 0) lies at map (-400, -300).
  static str Edge(float x0, float y0, float x1, float y1) {
    return lw::Format("<edge firstPointX=\"%g\" firstPointY=\"%g\" secondPointX=\"%g\" secondPointY=\"%g\"/>", x0,
                      y0, x1, y1);
  }
};

#endif // TESTS_GAME_AI_BRAINFIXTURE_H
