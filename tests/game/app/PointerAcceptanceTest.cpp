// A villager lifted by the pointer, through the real program: "New game", then Pebble pressed and carried away from
// her place; drawn by SDL (offscreen) she is lifted over the village with her marker and without her pet, as the
// committed picture shows.
//
// To make the picture again after a deliberate change of the look: BW_UPDATE_REFERENCE=1 game_app_tests
// --gtest_filter='PointerAcceptanceTest.*', look at tests/data/game/village_lifted_villager.png, and commit it.
#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGBackground.h"
#include "game/world/MGCharacter.h"
#include "sdk/storage/Paths.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class PointerAcceptanceTest : public NewGameTest {};

TEST_F(PointerAcceptanceTest, ALiftedVillagerLooksAsItsReference) {
  const str sReference = "village_lifted_villager.png";
  Shot shot;
  ASSERT_TRUE(NewShot(sReference, shot));
  SteadyBackend* pBackend = nullptr;
  bool bLifted = false, bPetHidden = false, bError = false;
  const bool bStarted = PlayNewGame(lw::CreateSdlBackend(), [&](int iFrame) {
    auto* pPebble = dynamic_cast<MGCharacter*>(HX2DObjectManager::GetObject(Class::MG_CHARACTER, "Pebble"));
    if (!pPebble) return true;
    const TPoint feet = MGBackground::GetInstance()->WorldToScreen(pPebble->GetPosition());
    if (iFrame == 2) {
      // Resting on her, pressed, then carried down and to the right.
      pBackend->Mouse(TEvent::kMouseMove, TPoint(feet.x, feet.y - 20));
      pBackend->Mouse(TEvent::kMouseDown, TPoint(feet.x, feet.y - 20));
    }
    if (iFrame == 4) pBackend->Mouse(TEvent::kMouseMove, TPoint(600, 420));
    if (iFrame == 20) {
      bLifted = pPebble->m_bDragging;
      bPetHidden = !pPebble->GetAnimal()->IsVisible();
      bError = MGGameWindow::GetInstance()->HasError();
      // Only Pebble, held, is drawn with the ground and the decor: what the others do meanwhile is not this
      // picture's business.
      HideWhatMovesByItself(true);
      pPebble->SetVisible(true);
      pBackend->CaptureThisFrame(shot.m_sNative);
    }
    return iFrame == 21;
  }, &pBackend);
  if (!bStarted) GTEST_SKIP() << "no SDL video here: " << m_sSkipped;
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_TRUE(bLifted);
  EXPECT_TRUE(bPetHidden);
  EXPECT_FALSE(bError) << ReadLog();
  ExpectLooksLike(shot);
}

} // namespace
