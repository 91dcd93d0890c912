// The villager under the pointer: the emoticon and HUD effect of a click, what it draws of what it carries, what a
// villager dropped on it while over an interactive object does, the links it keeps while carried, and a scripted
// walk.
#include <cmath>
#include <vector>

#include "engine/tools/HX2DTimer.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/core/MGGameHooks.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGEmoticon.h"
#include "sdk/storage/TXmlNode.h"
#include "tests/game/ai/GraphTestSupport.h"
#include "tests/game/world/CharacterFixture.h"

namespace {

// Republishes three protected members so that a test can put the villager in an exact state,
// without SetMoral or SetAnim acting on the values on the way.
class OpenGnome : public MGGnome {
 public:
  using MGCharacter::m_eCurrentAnim;
  using MGCharacter::m_fLastSeenMoral;
  using MGCharacter::m_fMoral;
};

// Something to carry or drop on: it writes its draws and the drops it gets.
class Prop : public HX2DRenderableObject, public HX2DIDropInteraction {
 public:
  // The log is borrowed and has to outlive the prop. Two props may share one, as their lines carry
  // no sender.
  explicit Prop(std::vector<str>* pLog) : m_pLog(pLog) { m_sName = "prop"; }
  void Draw(int, bool) override { m_pLog->push_back("draw"); }
  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override {
    // Writes the name of what was dropped, so a test can tell which of two villagers was handed
    // over.
    m_pLog->push_back("drop " + pObject->GetName());
    return 0;
  }
  bool GetDropPosition(TVec2&, HX2DRenderableObject*) override { return false; }

 private:
  std::vector<str>* m_pLog;
};

// Both effect calls write to one log, in call order. Tests compare the whole log, so an effect too
// many fails as surely as a missing one.
class EffectsHUD : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return 0; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  ErrorCodeID AddInterfaceFX(const str& sScript, int iX, int iY) override {
    m_vLog.push_back(lw::Format("%s %d %d", sScript.c_str(), iX, iY));
    return 0;
  }
  void HighlightText(const str&, float) override {}
  void SetActionDescription(const str&) override {}
  ErrorCodeID PlayInterfaceFXOnWindow(const str& sWindow, const str& sScript, const str& sSecond) override {
    // The leading "on" keeps an effect played on a window distinct from one placed at a point.
    m_vLog.push_back(lw::Format("on %s %s '%s'", sWindow.c_str(), sScript.c_str(), sSecond.c_str()));
    return 0;
  }
  std::vector<str> m_vLog;
};

using CharacterPointerTest = CharacterTest;

TEST_F(CharacterPointerTest, AClickShowsTheChangeOfMoodBandSinceTheVillagerWasLastSeen) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr);
  EffectsHUD hud;
  // The HUD lives on this test's stack, so the game must let go of it before the end. Up to that
  // reset the loop uses EXPECT only: an ASSERT that failed would return early and leave a dangling
  // pointer.
  Game().m_pBottomHUD = &hud;
  // Thresholds: happy from 40, very happy from 75.
  const struct {
    float fSeen;
    float fNow;
    const char* sEmoticon;  // null: none
  } cases[] = {
      {30.f, 35.f, nullptr},         {30.f, 50.f, "emoticone_happy"}, {30.f, 80.f, "emoticone_very_happy"},
      {50.f, 60.f, nullptr},         {50.f, 80.f, "emoticone_very_happy"}, {50.f, 30.f, "emoticone_sad"},
      {80.f, 60.f, "emoticone_happy"}, {80.f, 40.f, nullptr},  // exactly at the happy threshold: nothing
      {80.f, 30.f, "emoticone_sad"},  {80.f, 90.f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fSeen << " -> " << c.fNow);
    // Each case starts with an emptied emoticon and log. The case 50 -> 60 expects none and comes
    // right after one that ends very happy, so a leftover picture would fail it.
    pGnome->GetEmoticon().Stop();
    pGnome->GetEmoticon().ChangeImage(EmoticonInfo());
    hud.m_vLog.clear();
    // OnPick compares these two values, so both are set afresh for each case and before the click.
    pGnome->m_fLastSeenMoral = c.fSeen;
    pGnome->m_fMoral = c.fNow;
    EXPECT_EQ(pGnome->OnPick(pGnome->GetPosition()), 0);
    EXPECT_TRUE(pGnome->m_bPicked);
    if (c.sEmoticon) {
      // The fixture's configuration gives each of these moods a list of one picture, so choosing
      // again here cannot yield another picture than the click did.
      EXPECT_EQ(pGnome->GetEmoticon().GetCurrentEmoticon(), MGEmoticon::Choose(c.sEmoticon, -1));
    } else {
      EXPECT_EQ(pGnome->GetEmoticon().GetCurrentEmoticon(), EmoticonInfo());
    }
    // The HUD's gauge flashes whenever the band changed, the threshold case included (40 is happy).
    const bool bBandChanged = (c.fSeen >= 75.f) != (c.fNow >= 75.f) || (c.fSeen >= 40.f) != (c.fNow >= 40.f);
    // 80 -> 40 leaves the upper band, as only 80 reaches 75, so the flash is expected although no
    // emoticon is. 80 -> 90 stays on the same side of both thresholds and leaves the log empty.
    EXPECT_EQ(hud.m_vLog, bBandChanged ? std::vector<str>{"fx/fx_update_hud_big.lua -115 62"} : std::vector<str>{});
  }
  Game().m_pBottomHUD = nullptr;
}

TEST_F(CharacterPointerTest, WhatAVillagerCarriesIsDrawnUnlessItShowsItsBack) {
  OpenGnome* pGnome = MakeVillager<OpenGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr);
  std::vector<str> log;
  Prop prop(&log);
  pGnome->SetTakenObject(&prop);
  const struct {
    // Only the straight back view hides the load. BACK_LEFT and BACK_RIGHT still draw it, so the
    // rule must not treat them as BACK.
    Animation::AnimationID eAnim;
    bool bDrawn;
  } cases[] = {
      {Animation::WALK | Animation::BACK, false},      {Animation::CARRY_OBJECT | Animation::BACK, false},
      {Animation::WALK | Animation::BACK_LEFT, true},  {Animation::WALK | Animation::BACK_RIGHT, true},
      {Animation::WALK | Animation::FACE, true},       {Animation::WAIT | Animation::LEFT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.eAnim);
    log.clear();
    // Written straight into the field, because SetAnim may swap a wait for a happy or sad one
    // according to the mood. The draw has to see exactly this id.
    pGnome->m_eCurrentAnim = c.eAnim;
    pGnome->Draw(-1, true);
    EXPECT_EQ(log, c.bDrawn ? std::vector<str>{"draw"} : std::vector<str>{});
  }
  // The prop dies with this function, before TearDown deletes the villager, so the link is cut
  // while both exist.
  pGnome->SetTakenObject(nullptr);
}

TEST_F(CharacterPointerTest, AVillagerDroppedWhileOverAnInteractiveObjectIsHandedToIt) {
  MGGnome* pTarget = MakeVillager<MGGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
  // A name other than the target's default "Burdock", so that the logged drop proves which of the
  // two reached the zone.
  MGGnome* pDropped = MakeVillager<MGGnome>("{ " + AllLevels(0, 0, 0, 0) + " }", "Pebble");
  ASSERT_NE(pTarget, nullptr);
  ASSERT_NE(pDropped, nullptr);
  std::vector<str> log;
  Prop zone(&log);
  pDropped->SetOverInteractiveZone(&zone);
  // The call goes to the villager underneath, which passes the dropped one on to the zone that one
  // is over.
  EXPECT_EQ(pTarget->OnDropInteraction(pDropped), 0);
  EXPECT_EQ(log, std::vector<str>{"drop Pebble"});
  // Anything that is no villager changes nothing.
  log.clear();
  // The prop can itself receive drops, so a line in the log would show that the target had
  // forwarded it by mistake.
  EXPECT_EQ(pTarget->OnDropInteraction(&zone), 0);
  EXPECT_TRUE(log.empty());
  // The zone is a local object, and the dropped villager outlives it until TearDown.
  pDropped->ClearOverInteractiveZone();
}

TEST_F(CharacterPointerTest, MovingOverAnotherObjectCancelsThePromisedTutorialVisual) {
  MGGnome* pGnome = MakeVillager<MGGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr);
  std::vector<str> log;
  Prop first(&log), second(&log);
  pGnome->SetOverInteractiveZone(&first);
  // Started after the zone is set: entering a different zone cancels the timer, so the reverse
  // order would leave nothing to test.
  pGnome->StartTutoVisualTimer("TUTO_visual_action");
  ASSERT_NE(pGnome->GetTutoVisualTimer(), nullptr);
  EXPECT_EQ(pGnome->GetTutoVisualTimer()->GetLength(), 5.f) << "time_to_display_tuto_visual";
  pGnome->SetOverInteractiveZone(&first);
  EXPECT_NE(pGnome->GetTutoVisualTimer(), nullptr) << "the same object again changes nothing";
  // A real change of object drops both the timer and the name of the visual, so no later tick can
  // show it for the wrong object.
  pGnome->SetOverInteractiveZone(&second);
  EXPECT_EQ(pGnome->GetTutoVisualTimer(), nullptr);
  EXPECT_EQ(pGnome->GetTutoVisualName(), "");
  // Started again because the change of zone has just cancelled it. Without this the null check
  // after clearing would pass whatever clearing did.
  pGnome->StartTutoVisualTimer("TUTO_visual_action");
  pGnome->ClearOverInteractiveZone();
  EXPECT_EQ(pGnome->GetTutoVisualTimer(), nullptr);
  EXPECT_EQ(pGnome->GetOverInteractiveZone(), nullptr);
}

TEST_F(CharacterPointerTest, ACollectibleLetGoOfIsFreeAgain) {
  MGGnome* pGnome = MakeVillager<MGGnome>("{ " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr);
  MGCollectionObject collectible;
  // Raised by hand, so the first check says only that being carried leaves the flag up. Letting go
  // is what lowers it.
  collectible.SetTaken(true);
  pGnome->SetTakenObject(&collectible);
  EXPECT_TRUE(collectible.IsTaken());
  pGnome->SetTakenObject(nullptr);
  EXPECT_FALSE(collectible.IsTaken());
  EXPECT_EQ(pGnome->GetTakenObject(), nullptr);
}

TEST_F(CharacterPointerTest, AScriptedWalkReplacesTheQueueWithItsFourCallbacks) {
  // One open field to walk in.
  const bool bOwnGraph = !MGGraph::IsCreated();
  // The graph is a single shared instance: the test creates one only when there is none, and
  // destroys it at the end only if it was the creator.
  if (bOwnGraph) MGGraph::CreateInstance();
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseString("<root><graph>" + XmlRect(1, 0, 0, 799, 599) + "</graph></root>", doc));
  TXmlNode graph = doc.GetChild("root").GetChild("graph");
  // The villager's start at 100, 100 and its destination at 300, 200 both need to lie in this
  // field.
  ASSERT_EQ(MGGraph::GetInstance()->AddPaths(&graph, TPoint(0, 0)), 0) << ReadLog();
  MGGnome* pGnome = MakeVillager<MGGnome>("{ positionX = 100, positionY = 100, " + AllLevels(0, 0, 0, 0) + " }");
  ASSERT_NE(pGnome, nullptr);
  // The callbacks are defined before the walk names them.
  ASSERT_TRUE(Script()->DoLuaString("function F_begin() return true end function F_retrieve() return true end "
                                    "function F_cancel() return true end function F_end() return true end"));
  ASSERT_EQ(pGnome->MoveToPosition(TVec2(300.f, 200.f), "F_begin", "F_retrieve", "F_cancel", "F_end"), 0) << ReadLog();
  // Exactly one intention is left: the walk takes the place of whatever was queued and is not
  // added behind it.
  ASSERT_EQ(pGnome->GetBrain()->GetIntentions().size(), 1u);
  auto* pMove = dynamic_cast<MGMove*>(pGnome->GetBrain()->GetIntentions().front());
  ASSERT_NE(pMove, nullptr);
  EXPECT_EQ(pMove->GetDestination(), TVec2(300.f, 200.f));
  MGMoveDesc desc;
  ASSERT_EQ(pMove->Description(&desc), 0);
  // Four different names, so two callbacks swapped on their way into the description would show.
  EXPECT_EQ(desc.m_sCallbackInProgress, "F_begin");
  EXPECT_EQ(desc.m_sCallbackRetrieveInProgressStatus, "F_retrieve");
  EXPECT_EQ(desc.m_sCallbackCancel, "F_cancel");
  EXPECT_EQ(desc.m_sCallbackDone, "F_end");
  // A point that is not a number is refused, and the walk under way stays.
  EXPECT_NE(pGnome->MoveToPosition(TVec2(NAN, 0.f), "", "", "", ""), 0);
  // The same pointer, not merely an equal walk: the refusal comes before the queue is touched.
  EXPECT_EQ(pGnome->GetBrain()->GetIntentions().front(), pMove);
  // TearDown deletes the objects too, but by then the graph may be gone. Here the villager and its
  // walk go first, while the graph still exists.
  HX2DObjectManager::DeleteAll();
  if (bOwnGraph) MGGraph::DestroyInstance();
}

} // namespace
