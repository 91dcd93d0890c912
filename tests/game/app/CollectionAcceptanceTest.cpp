// The sample village's collectibles through the real program: "New game" from the main menu, collections switched
// on by the level's script function; minutes of game time go by. Each piece stays hidden at least its shortest
// delay, appears at one of its spawn points with its sparkle, within the game's limits (never two of one
// collection, never more than the level's maximum), lies there its lifetime, fades out and hides with its sparkle
// gone. The player drops a villager on the first piece that appears: she picks it up, carries it where its
// collection is kept and hands it over, and its picture appears there.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFx.h"
#include "engine/render/HX2DImage.h"
#include "engine/tools/HX2DTimer.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/gfx/TTexture.h"
#include "game/ai/actions/MGAction.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/brains/MGCharacterBrain.h"
#include "game/quests/MGQuestElement.h"
#include "game/world/MGCollectionObject.h"
#include "game/world/MGStaticObject.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "tests/game/app/DropByHand.h"
#include "tests/game/app/NewGameFixture.h"

namespace {

class CollectionAcceptanceTest : public NewGameTest {};

bool Sparkles(MGCollectionObject* pItem) {
  auto it = MGGame::GetFXInstances().find(pItem);
  if (it == MGGame::GetFXInstances().end()) return false;
  for (const auto& pFx : it->second)
    if (pFx && pFx->GetScriptName() == "fx/fx_boutique_5.lua") return true;
  return false;
}

// The name of the texture a picture shows, or "" when it shows none.
str TextureOf(HX2DImageInterface* pImage) {
  if (!pImage || !pImage->GetSprite() || !pImage->GetSprite()->GetTexture()) return "";
  return pImage->GetSprite()->GetTexture()->GetName();
}

// A villager with nothing to do, or null.
MGCharacter* IdleVillager() {
  for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
    auto* pVillager = static_cast<MGCharacter*>(entry.second);
    MGCharacterBrain* pBrain = pVillager->GetBrain();
    if (pBrain && !pBrain->GetCurrentQuest() && pVillager->IsPickable() && !pVillager->GetTakenObject())
      return pVillager;
  }
  return nullptr;
}

// What one piece did, as seen from frame to frame.
struct Piece {
  bool bVisible = false;
  bool bFading = false;
  uint32_t uShownAt = 0;
  uint32_t uFadeAt = 0;
  float fLifetime = 0.f;
  bool bTouched = false;  // carried or fetched by the dog: its lifetime is not its own
};

TEST_F(CollectionAcceptanceTest, PiecesComeWithTheirSparkleFadeAndHideAndOneDroppedOnIsCarried) {
  SteadyBackend* pBackend = nullptr;
  std::map<str, Piece> pieces;
  std::vector<str> vFaults;
  auto Fault = [&](const str& sWhat) {
    if (vFaults.size() < 20) vFaults.push_back(sWhat);
  };
  uint32_t uStart = 0;
  int iShown = 0, iHiddenAfterFade = 0;
  bool bError = false;
  // The drop: the villager, the piece, what she took up.
  std::unique_ptr<DropByHand> pHand;
  MGCharacter* pCarrier = nullptr;
  MGCollectionObject* pDroppedOn = nullptr;
  bool bLifted = false, bTaken = false, bCarried = false;
  int iDeliveredFrame = -1, iTimesTaken = 0;
  TVec2 vDeliveredAt, vDepositPoint(-10000.f, -10000.f);
  str sHandOver;
  bool bRecorded = false, bStillTaken = true, bPutAway = false;
  str sJob, sExpectedJob;
  int iDropFrame = -1;
  // Where the delivered piece shows its picture, as it was at the drop and after the hand-over.
  MGStaticObject* pShown = nullptr;
  bool bShownBefore = true, bShownAfter = false;
  TVec2 vShownAt;
  str sShownPicture, sPiecePicture, sDisplayName;
  const bool bStarted = PlayNewGame(
      std::make_unique<lw::HeadlessBackend>(),
      [&](int iFrame) {
        MGGame* pGame = MGGame::GetInstance();
        bError = bError || MGGameWindow::GetInstance()->HasError();
        const uint32_t uNow = pBackend->NowMs();
        if (iFrame == 0) {
          uStart = uNow;
          TWindowManager::GetInstance()->GetScript()->DoLuaString("SetCollectionEnabled(true)");
          // Nobody breaks off an errand for a meal.
          for (const auto& entry : HX2DObjectManager::GetIDMap(Class::MG_CHARACTER)) {
            auto* pVillager = static_cast<MGCharacter*>(entry.second);
            pVillager->SetHunger(pVillager->GetHunger() + 100.f);
          }
        }
        const float fMaxVisible = static_cast<float>(TWindowManager::GetInstance()->GetScript()->GetGlobalNumber(
            "G_max_collection_objects", 0.0));
        int iVisible = 0;
        std::vector<HX2DObject*> vItems;
        HX2DObjectManager::GetObjectList(Class::MG_COLLECTION_OBJECT, vItems);
        for (HX2DObject* pObject : vItems) {
          auto* pItem = static_cast<MGCollectionObject*>(pObject);
          Piece& piece = pieces[pItem->GetName()];
          const bool bVisible = pItem->IsVisible();
          const bool bFading = pItem->IsFading();
          piece.bTouched = piece.bTouched || pItem->IsTaken() || pItem->IsLabradorized();
          if (pItem->IsCountedVisible()) ++iVisible;
          if (bVisible && !piece.bVisible) {
            ++iShown;
            piece.uShownAt = uNow;
            piece.fLifetime = pItem->GetTimer()->GetLength();
            const str sWhen = lw::Format("%s shown at %u ms", pItem->GetName().c_str(), uNow - uStart);
            // Not before its shortest delay, for a lifetime from its range, at one of its spawn points, sparkling.
            if (uNow - uStart + 50 < static_cast<uint32_t>(pItem->GetDelaiMin()) * 1000u) Fault(sWhen + ": too soon");
            if (piece.fLifetime < pItem->GetTempsMin() || piece.fLifetime > pItem->GetTempsMax())
              Fault(sWhen + lw::Format(": lifetime %g", piece.fLifetime));
            if (!IsOneOf(pItem->GetPosition(), pItem->GetSpawnPositions()))
              Fault(sWhen + lw::Format(": at %g, %g", pItem->GetPosition().x, pItem->GetPosition().y));
            if (!Sparkles(pItem)) Fault(sWhen + ": without its sparkle");
            for (HX2DObject* pOtherObject : vItems) {
              auto* pOther = static_cast<MGCollectionObject*>(pOtherObject);
              if (pOther != pItem && pOther->IsVisible() && pOther->GetType() == pItem->GetType())
                Fault(sWhen + ": beside " + pOther->GetName() + " of its collection");
            }
          }
          if (bFading && !piece.bFading) {
            piece.uFadeAt = uNow;
            // Its lifetime over (a frame of the game at most later), unless it was carried or fetched.
            const float fLay = static_cast<float>(uNow - piece.uShownAt) / 1000.f;
            if (!piece.bTouched && (fLay < piece.fLifetime || fLay > piece.fLifetime + 0.1f))
              Fault(lw::Format("%s faded after %g s of a lifetime of %g s", pItem->GetName().c_str(), fLay,
                               piece.fLifetime));
          }
          if (bFading && pItem->GetImage() && pItem->GetImage()->GetAlpha() >= 1.f && uNow > piece.uFadeAt + 100)
            Fault(pItem->GetName() + " fades without growing transparent");
          if (!bVisible && piece.bVisible && piece.bFading) {
            ++iHiddenAfterFade;
            const float fFade = static_cast<float>(uNow - piece.uFadeAt) / 1000.f;
            const float fFadeTime = static_cast<float>(TWindowManager::GetInstance()->GetScript()->GetGlobalNumber(
                "G_collection_object_fade_time", 0.0));
            if (fFade < fFadeTime || fFade > fFadeTime + 0.1f)
              Fault(lw::Format("%s faded for %g s", pItem->GetName().c_str(), fFade));
            if (Sparkles(pItem)) Fault(pItem->GetName() + " hid with its sparkle on");
            if (pItem->GetImage() && pItem->GetImage()->GetAlpha() != 1.f)
              Fault(pItem->GetName() + " hid still transparent");
          }
          piece.bVisible = bVisible;
          piece.bFading = bFading;

          // The first piece shown with time left to reach it is the one the player drops a villager on.
          if (!pHand && !pDroppedOn && bVisible && !bFading && !pItem->IsTaken() &&
              pItem->GetTimer()->GetTimeLeft() > 20.f) {
            pCarrier = IdleVillager();
            if (!pCarrier) continue;
            pDroppedOn = pItem;
            // The villager in view; lifted, the view goes to the piece (as the player scrolls there) and she is let
            // go over it.
            MGBackground::GetInstance()->SetViewPoint(pCarrier->GetPosition().x, pCarrier->GetPosition().y);
            pHand = std::make_unique<DropByHand>(
                [pBackend](int iType, const TPoint& point) { pBackend->Mouse(iType, point); }, pCarrier, [pItem] {
                  MGBackground* pBackground = MGBackground::GetInstance();
                  pBackground->SetViewPoint(pItem->GetPosition().x, pItem->GetPosition().y);
                  return pBackground->WorldToScreen(pItem->GetPosition());
                });
            // The villagers of the green stand close together: whichever the hand takes up.
            pHand->TakeAnyone();
          }
        }
        if (iVisible > fMaxVisible) Fault(lw::Format("%d pieces shown at %u ms", iVisible, uNow - uStart));

        if (pHand && iDropFrame < 0) {
          if (pHand->Tries() > 3) {
            // Someone keeps standing in front of her: another villager, for another piece, later.
            pHand.reset();
            pCarrier = nullptr;
            pDroppedOn = nullptr;
          } else if (pHand->Frame()) {
            iDropFrame = iFrame;
            pCarrier = pHand->Villager();
            bLifted = pHand->WasLifted();
            bTaken = pDroppedOn->IsTaken();
            bCarried = pCarrier->GetTakenObject() == pDroppedOn;
            MGQuestElement* pJob = pCarrier->GetBrain()->GetCurrentQuest();
            sJob = pJob ? pJob->GetInteraction() : "";
            sExpectedJob = pDroppedOn->GetInteraction();
            for (MGAction* pAction : pCarrier->GetBrain()->GetIntentions()) {
              if (auto* pDeposit = dynamic_cast<MGDepositObject*>(pAction)) vDepositPoint = pDeposit->GetDepositPosition();
            }
            pShown = dynamic_cast<MGStaticObject*>(HX2DObjectManager::GetObject(
                Class::MG_STATIC_OBJECT, pDroppedOn->GetObjectToDisplayAfterDeposit()));
            bShownBefore = pShown && pShown->IsVisible();
            sDisplayName = pDroppedOn->GetObjectToDisplayAfterDeposit();
            if (!bTaken || !bCarried) return true;
          }
        } else if (iDropFrame >= 0 && iDeliveredFrame < 0 && pCarrier->GetTakenObject() != pDroppedOn) {
          // Handed over at the errand's end.
          iDeliveredFrame = iFrame;
          vDeliveredAt = pCarrier->GetPosition();
          {
            MGAction* pDoing = pCarrier->GetBrain()->GetCurrentIntention();
            sHandOver = lw::Format("%s at %g, %g doing '%s' (hunger %g), %d frames after the drop",
                                   pCarrier->GetName().c_str(), vDeliveredAt.x, vDeliveredAt.y,
                                   pDoing ? pDoing->GetName().c_str() : "", pCarrier->GetHunger(),
                                   iFrame - iDropFrame);
          }
          iTimesTaken = pDroppedOn->GetTimesTaken();
          bRecorded = pGame->IsObjectCollected(pDroppedOn->GetName());
          bStillTaken = pDroppedOn->IsTaken();
          if (pShown) {
            bShownAfter = pShown->IsVisible();
            vShownAt = pShown->GetPosition();
            sShownPicture = TextureOf(pShown->GetImage());
            sPiecePicture = TextureOf(pDroppedOn->GetImage());
          }
        } else if (iDeliveredFrame >= 0 && iFrame == iDeliveredFrame + 10) {
          bPutAway = !pDroppedOn->IsVisible() && !Sparkles(pDroppedOn);
        }
        const bool bDropSeen = iDeliveredFrame >= 0 && iFrame > iDeliveredFrame + 10;
        return (bDropSeen && iHiddenAfterFade >= 1) || iFrame > 30000;
      },
      &pBackend, NewGamePace{32000});
  ASSERT_TRUE(bStarted);
  ASSERT_GE(m_iPlayingFrames, 0) << "the game never played\n" << ReadLog();
  EXPECT_FALSE(bError) << ReadLog();
  EXPECT_EQ(ReadLog().find("ERROR"), str::npos) << ReadLog();
  EXPECT_TRUE(vFaults.empty()) << vFaults.front();
  EXPECT_GE(iShown, 2);
  EXPECT_GE(iHiddenAfterFade, 1);
  // Dropped on the piece, the villager picks it up and takes its job: bringing it where its collection is kept.
  ASSERT_GE(iDropFrame, 0) << "no piece was shown to drop a villager on";
  EXPECT_TRUE(bLifted);
  EXPECT_TRUE(bTaken);
  EXPECT_TRUE(bCarried);
  EXPECT_EQ(sJob, sExpectedJob);
  // There (the curio shelf, the stone circle) she hands it over: counted as taken once more, recorded as collected, no longer carried, put away.
  ASSERT_GE(iDeliveredFrame, 0) << "the piece was never handed over";
  EXPECT_NEAR(vDeliveredAt.x, vDepositPoint.x, 10.f) << sHandOver;
  EXPECT_NEAR(vDeliveredAt.y, vDepositPoint.y, 10.f) << sHandOver;
  EXPECT_EQ(iTimesTaken, 2);
  EXPECT_TRUE(bRecorded);
  EXPECT_FALSE(bStillTaken);
  EXPECT_TRUE(bPutAway);
  // Its picture now stands where its collection is kept, beside the deposit point; it was not there before.
  ASSERT_NE(pShown, nullptr) << "no still picture named '" << sDisplayName << "'";
  EXPECT_FALSE(bShownBefore);
  EXPECT_TRUE(bShownAfter) << sHandOver;
  EXPECT_LT((vShownAt - vDepositPoint).Length(), 150.f) << vShownAt.x << ", " << vShownAt.y;
  EXPECT_NE(sShownPicture, "");
  EXPECT_EQ(sShownPicture, sPiecePicture);
}

} // namespace
