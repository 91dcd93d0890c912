// The shop's window over a game: the sound effects it mutes while open and gives back as they were, the game's
// state while it is open, a click over overlapping objects taken by the one of the lower id alone, what it hands
// back at closing (the keys to the game window, the tooltip's bubble to nobody), the dialog of a cleaning, and the
// sparkle and the pointer's words over the one object to clean.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>
#include <vector>

#include "engine/core/HX2DObjectManager.h"
#include "engine/fx/HX2DFx.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGPendingObjects.h"
#include "game/core/MGSoundBook.h"
#include "game/script/MGBindDecor.h"
#include "game/script/MGBindSettings.h"
#include "game/script/MGBindShop.h"
#include "game/ui/MGShopWindow.h"
#include "game/ui/MGTooltip.h"
#include "game/ui/MGWindowTypes.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGShopObject.h"
#include "sdk/core/TEvent.h"
#include "sdk/core/TPlatform.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/UiTestSupport.h"
#include "tests/game/play/GameWindowStandIn.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/quests/QuestFixture.h"

namespace {

class ShopWindowTest : public WithTheGame<QuestTest> {
 protected:
  void SetUp() override {
    WithTheGame<QuestTest>::SetUp();
    ASSERT_EQ(MGRegisterDecorGlobals(Script()->GetState()), 0);
    ASSERT_EQ(MGRegisterShopGlobals(Script()->GetState()), 0);
    // The shop's dialog places itself from the screen's size.
    ASSERT_EQ(MGRegisterSettingsGlobals(Script()->GetState()), 0);
    TWindowManager* pManager = TWindowManager::GetInstance();
    pManager->SetScreenSize(1024, 768);
    pManager->AddWindowType("ShopWindow", MGShopWindow::Factory);
    WriteUserFile("user:ui/game.lua", "return { type = 'Window', name = 'game', w = 1024, h = 768 }");
    WriteUserFile("user:ui/shop.lua", "return { type = 'Window', name = 'boutique', w = 1024, h = 768, "
                                      "{ type = 'ShopWindow', name = 'shopwindow', w = 1024, h = 768 } }");
    ASSERT_TRUE(pManager->DoModal("user:ui/game.lua"));
    m_pGameWindow = new GameWindowStandIn();
    m_pGameWindow->SetName("gamewindow");
    m_pGameWindow->SetWindowSize(1024, 768);
    pManager->GetTopModalWindow()->AdoptChild(m_pGameWindow);
    MGIGameWindow::Install(m_pGameWindow);
    MGGame::GetInstance()->SetGameState(GameState::PLAYING);
  }
  void TearDown() override {
    MGIGameWindow::Install(nullptr);
    TWindowManager::GetInstance()->DestroyAllWindows();
    ClearPendingObjects();
    WithTheGame<QuestTest>::TearDown();
  }

  void Run(const str& sLua) { ASSERT_TRUE(Script()->DoLuaString(sLua)) << m_sScriptErrors; }

  MGShopWindow* Open() {
    if (!TWindowManager::GetInstance()->DoModal("user:ui/shop.lua")) return nullptr;
    return MGShopWindow::GetInstance();
  }
  static void Close() { ASSERT_TRUE(TWindowManager::GetInstance()->PopModal()); }
  static MGShopObject* Object(const char* sName) {
    return dynamic_cast<MGShopObject*>(HX2DObjectManager::GetObject(Class::MG_SHOP_OBJECT, sName));
  }

  GameWindowStandIn* m_pGameWindow = nullptr;
};

} // namespace

TEST_F(ShopWindowTest, TheSoundEffectsAreMutedWhileItIsOpenAndComeBackAsTheyWere) {
  for (const bool bMutedBefore : {false, true}) {
    SCOPED_TRACE(bMutedBefore);
    MGSoundBook::Get().MuteSoundType(SoundGroup::SFX, bMutedBefore);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(MGSoundBook::Get().IsSoundTypeMuted(SoundGroup::SFX));
    EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::SHOP);
    Close();
    EXPECT_EQ(MGShopWindow::GetInstance(), nullptr);
    EXPECT_EQ(MGSoundBook::Get().IsSoundTypeMuted(SoundGroup::SFX), bMutedBefore);
    EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
  }
}

TEST_F(ShopWindowTest, OverlappingObjectsTheLowerIdTakesTheClickAndNoOtherIsAsked) {
  // The same picture at the same place: every point of one is a point of the other.
  Run(R"(ShopObject{ name = "SO_first", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } }
         ShopObject{ name = "SO_second", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } })");
  MGShopObject* pFirst = Object("SO_first");
  MGShopObject* pSecond = Object("SO_second");
  ASSERT_TRUE(pFirst && pSecond);
  ASSERT_LT(pFirst->GetID(), pSecond->GetID());
  MGShopWindow* pShop = Open();
  ASSERT_NE(pShop, nullptr);
  MGShopBackground::GetInstance()->SetFillPercentage(50.f);
  ASSERT_EQ(pFirst->Update(16.f), 0);
  ASSERT_EQ(pSecond->Update(16.f), 0);
  // A point on both.
  TPoint on(-1, -1);
  for (int y = 0; y < 768 && on.x < 0; y += 4) {
    for (int x = 0; x < 1024; x += 4) {
      if (pFirst->HitTestShown(TPoint(x, y)) && pSecond->HitTestShown(TPoint(x, y))) {
        on = TPoint(x, y);
        break;
      }
    }
  }
  ASSERT_GE(on.x, 0) << "the two objects overlap somewhere";
  // The pointer over them: the bubble names the lower id.
  MGTooltip tooltip;
  EXPECT_TRUE(tooltip.OnHover(pShop, on));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_EQ(tooltip.GetBubble()->GetParent(), pShop);
  EXPECT_NE(tooltip.GetText()->GetText().find("SO_first"), str::npos) << tooltip.GetText()->GetText();
  // Over the shop's own layout window, named as the HUD's button to the shop is (whose tooltip the game has), the
  // bubble still names the object.
  ASSERT_TRUE(Script()->RunScript("config/tooltips.cfg"));
  tooltip.Hide();
  ASSERT_EQ(pShop->GetParent()->GetName(), "boutique");
  EXPECT_TRUE(tooltip.OnHover(pShop->GetParent(), on));
  ASSERT_TRUE(tooltip.IsShown());
  EXPECT_NE(tooltip.GetText()->GetText().find("SO_first"), str::npos) << tooltip.GetText()->GetText();
  // The click: the first is cleaned, the second never asked.
  EXPECT_TRUE(pShop->OnMouseDown(on));
  EXPECT_FALSE(pFirst->IsCleanable());
  EXPECT_TRUE(pSecond->IsCleanable());
  // Closing leaves the bubble to nobody and the keys to the game window.
  Close();
  EXPECT_EQ(tooltip.GetBubble()->GetParent(), nullptr);
  EXPECT_FALSE(tooltip.IsShown());
  EXPECT_EQ(TWindowManager::GetInstance()->GetFocus(), m_pGameWindow);
  EXPECT_EQ(MGGame::GetInstance()->GetGameState(), GameState::PLAYING);
}

// The click that cleans an object opens its dialog saying so (the bottom bar is hidden in the shop: the dialog is
// what the player sees of it); a later click on the same object only describes it. The dialog's layout shows the
// line of a cleaning, and no line otherwise.
TEST_F(ShopWindowTest, TheClickThatCleansAnObjectHasItsDialogSaySo) {
  Run(R"(ShopObject{ name = "SO_jars", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 } })");
  MGShopObject* pJars = Object("SO_jars");
  ASSERT_NE(pJars, nullptr);
  MGShopWindow* pShop = Open();
  ASSERT_NE(pShop, nullptr);
  MGShopBackground::GetInstance()->SetFillPercentage(50.f);
  ASSERT_EQ(pJars->Update(16.f), 0);
  TPoint on(-1, -1);
  for (int y = 0; y < 768 && on.x < 0; y += 4) {
    for (int x = 0; x < 1024; x += 4) {
      if (pJars->HitTestShown(TPoint(x, y))) {
        on = TPoint(x, y);
        break;
      }
    }
  }
  ASSERT_GE(on.x, 0) << "the jars are in the shop";
  const char* kCalls[] = {"dialog scripts/shopdialog.lua body=SO_jars cleaned=true",
                          "dialog scripts/shopdialog.lua body=SO_jars"};
  for (const char* sCall : kCalls) {
    m_UI.m_vCalls.clear();
    EXPECT_TRUE(pShop->OnMouseDown(on));
    EXPECT_EQ(m_UI.m_vCalls, std::vector<str>{sCall});
  }
  EXPECT_FALSE(pJars->IsCleanable());
  Close();

  MGRegisterWindowTypes(TWindowManager::GetInstance());
  for (const bool bCleaned : {true, false}) {
    SCOPED_TRACE(bCleaned);
    Run(lw::Format("DoModal('scripts/shopdialog.lua', { body = 'SO_jars', cleaned = %s })",
                   bCleaned ? "true" : "nil"));
    TWindow* pLine = TWindowManager::GetInstance()->GetTopModalWindow()->GetChildWindow("cleaned", -1);
    ASSERT_TRUE(pLine && pLine->IsKindOf(TText::ClassId()));
    // The text's key: the test's window manager translates nothing.
    EXPECT_EQ(static_cast<TText*>(pLine)->GetText(), bCleaned ? "shop_object_cleaned" : "");
    Close();
  }
}

// Only an object waiting to be cleaned sparkles, so that the sparkle tells which one to click: an object shown and
// clean has no sparkle, nor has the cleaned one from the frame after its cleaning (its "cleaned" effect plays
// once). The pointer over the one to clean names it as it reads in a sentence, in each language.
TEST_F(ShopWindowTest, OnlyAnObjectToCleanSparklesAndThePointerAsksToCleanItByName) {
  Run(R"(ShopObject{ name = "SO_lantern_string", cleanable = true,
                     Image{ file = "backgrounds/shop/SO_lantern_string", minimum_percent = 0 } }
         ShopObject{ name = "SO_honey_jars", Image{ file = "backgrounds/shop/SO_honey_jars", minimum_percent = 0 },
                     Position{ positionX = 0, positionY = 200, minimum_percent = 0 } })");
  MGShopObject* pLanterns = Object("SO_lantern_string");
  MGShopObject* pJars = Object("SO_honey_jars");
  ASSERT_TRUE(pLanterns && pJars);
  MGShopWindow* pShop = Open();
  ASSERT_NE(pShop, nullptr);
  MGShopBackground::GetInstance()->SetFillPercentage(50.f);
  auto update = [&]() {
    ASSERT_EQ(pLanterns->Update(16.f), 0);
    ASSERT_EQ(pJars->Update(16.f), 0);
  };
  update();
  ASSERT_TRUE(pJars->IsVisible() && pJars->IsInDrawWindow());
  ASSERT_NE(pLanterns->GetStateFx(), nullptr);
  EXPECT_EQ(pLanterns->GetStateFx()->GetScriptName(), "fx/fx_boutique_4.lua");
  EXPECT_EQ(pJars->GetStateFx(), nullptr) << "a clean object does not sparkle";

  TPoint on(-1, -1);
  for (int y = 0; y < 768 && on.x < 0; y += 4) {
    for (int x = 0; x < 1024; x += 4) {
      if (pLanterns->HitTestShown(TPoint(x, y)) && !pJars->HitTestShown(TPoint(x, y))) {
        on = TPoint(x, y);
        break;
      }
    }
  }
  ASSERT_GE(on.x, 0) << "the lanterns are in the shop";
  const struct {
    const char* sTable;
    const char* sAsked;
  } kLanguages[] = {{"strings_en.xml", "Clean the paper lanterns"},
                    {"strings_fr.xml", "Nettoyer les lanternes de papier"}};
  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language.sTable);
    ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadStringTable(language.sTable));
    MGTooltip tooltip;
    EXPECT_TRUE(tooltip.OnHover(pShop, on));
    ASSERT_TRUE(tooltip.IsShown());
    EXPECT_EQ(tooltip.GetText()->GetText(), language.sAsked);
  }

  EXPECT_TRUE(pShop->OnMouseDown(on));
  EXPECT_FALSE(pLanterns->IsCleanable());
  update();
  EXPECT_EQ(pLanterns->GetStateFx(), nullptr) << "the cleaned object sparkles no more";
  EXPECT_NE(pLanterns->GetCleanFx(), nullptr);
  EXPECT_EQ(pJars->GetStateFx(), nullptr);
  Close();
}
