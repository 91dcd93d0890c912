#ifndef TESTS_GAME_PLAY_POINTERFIXTURE_H
#define TESTS_GAME_PLAY_POINTERFIXTURE_H

#include <memory>
#include <vector>

#include "engine/core/HX2DError.h"
#include "engine/render/HX2DIDraggable.h"
#include "engine/render/HX2DIDropInteraction.h"
#include "engine/render/HX2DImage.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "game/world/MGStaticObject.h"
#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TSprite.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"
#include "tests/game/core/SettingsFixture.h"
#include "tests/game/play/WithTheGame.h"
#include "tests/game/world/CharacterFixture.h"

// A world object the pointer can pick, carry or drop on, as the tests make it: an opaque square centred on its
// position, on a layer of the test's choice, writing what it is asked to a shared log.
class PointerTarget : public HX2DRenderableObject, public HX2DIPickable, public HX2DIDropInteraction {
 public:
  PointerTarget(ObjectID id, const str& sName, std::vector<str>* pLog) : m_pLog(pLog) {
    m_ObjectID = id;
    m_sName = sName;
  }
  void Show(const str& sPicture, const TVec2& vPosition, int iLayer) {
    auto* pImage = new HX2DImage();
    pImage->SetTexture(sPicture, -1);
    m_pImageInterface = pImage;
    pImage->GetSprite()->SetLayer(iLayer);
    SetPosition(vPosition, false);
  }
  ErrorCodeID OnPick(const TVec2& vWorldPoint) override {
    m_pLog->push_back("pick " + m_sName);
    return HX2DIPickable::OnPick(vWorldPoint);
  }
  ErrorCodeID OnDropInteraction(HX2DRenderableObject* pObject) override {
    m_pLog->push_back("drop " + pObject->GetName() + " on " + m_sName);
    // A failure of its own, reported as a target's work reports it.
    if (m_bDropFails) return HX2DReport(ERROR_SCRIPT, "the job could not start", __LINE__, __FILE__);
    return 0;
  }
  bool GetDropPosition(TVec2& vOut, HX2DRenderableObject*) override {
    if (!m_bGivesPosition) return false;
    vOut = m_vDropPosition;
    return true;
  }
  bool OnMouseOver(const TPoint& point) override {
    m_pLog->push_back("over " + m_sName);
    return m_bTakesHover && HitTest(point, GetParentDrawSpec());
  }

  bool m_bGivesPosition = false;
  TVec2 m_vDropPosition;
  bool m_bTakesHover = false;
  bool m_bDropFails = false;

 private:
  std::vector<str>* m_pLog;
};

// Records what the interface is asked.
class PointerHUD : public MGIBottomHUD {
 public:
  void ForceTick() override {}
  void UpdateInterfaceFX(float) override {}
  int GetHeight() override { return m_iHeight; }
  ErrorCodeID HighlightButton(const str&, bool) override { return 0; }
  void HighlightText(const str& sWindow, float fDuration) override { m_vLog.push_back("highlight " + sWindow); }
  ErrorCodeID AddInterfaceFX(const str& sScript, int iX, int iY) override {
    m_vLog.push_back(lw::Format("fx %s %d %d", sScript.c_str(), iX, iY));
    return 0;
  }
  void SetActionDescription(const str& sText) override { m_vLog.push_back("action \"" + sText + "\""); }
  ErrorCodeID PlayInterfaceFXOnWindow(const str&, const str&, const str&) override { return 0; }

  int m_iHeight = 0;
  std::vector<str> m_vLog;
};

class PointerInformation : public MGIInformationWindow {
 public:
  ErrorCodeID DisplayInformation(const str& sText, const str& sImage, const str&, int, const str&, bool) override {
    m_vLog.push_back("information " + sText + " " + sImage);
    return 0;
  }
  void HidePseudoTooltip() override { m_vLog.push_back("hide tooltip"); }
  std::vector<str> m_vLog;
};

// Villagers, decor and pointer targets on a 1024 x 768 screen whose top-left corner shows the world origin, so that
// a screen point is the world point of the same numbers. The level's three pointer numbers are set; a headless
// platform stands in the foreground.
class PointerTest : public WithTheGame<CharacterTest> {
 protected:
  void SetUp() override {
    WithTheGame<CharacterTest>::SetUp();
    TFile::DeleteFile("user:prefs.xml");
    TPrefs::ResetForTests();
    MGSettings::ResetDisplayForTests();
    m_pPlatform = MakeHeadlessPlatform(m_pBackend);
    SetTestScreen(m_pBackend, 1024, 768);
    ASSERT_EQ(MGSettings::GetScreenWidth(), 1024);
    ASSERT_TRUE(Script()->DoLuaString("selection_character_offset = 20 scrolling_factor = 2 cam_transition_speed = 4"));
    m_pGame = MGGame::GetInstance();
    m_pBackground = MGBackground::GetInstance();
    m_pBackground->SetViewPoint(512.f, 256.f);
    ASSERT_EQ(Translation(), TVec2(0.f, 0.f));
    m_sSquare = WritePicture("square", 40, 40);
    m_sWide = WritePicture("wide", 300, 200);
    m_pGame->SetBottomHUD(&m_HUD);
    m_pGame->SetInformationWindow(&m_Information);
  }

  void TearDown() override {
    if (m_pGame) {
      m_pGame->SetBottomHUD(nullptr);
      m_pGame->SetInformationWindow(nullptr);
      m_pGame->SetSelectedSprite(nullptr);
    }
    HX2DObjectManager::DeleteAll();
    MGSettings::DestroyInstance();
    m_pPlatform.reset();
    MGSettings::ResetDisplayForTests();
    TPrefs::ResetForTests();
    TFile::DeleteFile("user:prefs.xml");
    WithTheGame<CharacterTest>::TearDown();
  }

  TVec2 Translation() { return m_pBackground->GetImage()->GetSprite()->GetPosition(); }

  // A villager standing at (x, y), in the world's index; its body is 20 units above its feet.
  MGGnome* Villager(const str& sName, float x, float y) {
    MGGnome* pVillager = MakeVillager<MGGnome>(
        lw::Format("{ positionX = %g, positionY = %g, ", x, y) + AllLevels(0, 0, 0, 0) + " }", sName);
    if (pVillager) {
      m_pQuadTree->Insert(pVillager);
      m_pQuadTree->Insert(pVillager->GetAnimal());
    }
    return pVillager;
  }
  static TPoint Body(HX2DRenderableObject* pObject) {
    return TPoint(static_cast<int>(pObject->GetPosition().x), static_cast<int>(pObject->GetPosition().y) - 20);
  }

  PointerTarget* Target(const str& sName, const TVec2& vPosition, int iLayer, const str& sPicture = "") {
    auto* pTarget = new PointerTarget(HX2DObjectManager::GetAvailableID(Class::MG_INTERACTIVE_OBJECT), sName, &m_vLog);
    pTarget->Show(sPicture.empty() ? m_sSquare : sPicture, vPosition, iLayer);
    EXPECT_EQ(HX2DObjectManager::RegisterObjectWithID(pTarget), 0);
    m_pQuadTree->Insert(pTarget);
    return pTarget;
  }

  MGStaticObject* Decor(const str& sName, const TVec2& vPosition, int iLayer, const str& sHUDName) {
    MGStaticObject* pDecor = Build<MGStaticObject>(
        lw::Format("{ name = '%s', image = '%s', positionX = %g, positionY = %g, layer = %d, HUD_name = '%s' }",
                   sName.c_str(), m_sWide.c_str(), vPosition.x, vPosition.y, iLayer, sHUDName.c_str()),
        Class::MG_STATIC_OBJECT, &MGStaticObject::LoadFromLua);
    return pDecor;
  }

  void List() { ASSERT_EQ(m_pGame->ComputeRenderingList(), 0); }

  bool InTree(HX2DRenderableObject* pObject) { return CharacterTest::InTree().count(pObject->GetID()) != 0; }

  // A press, then moves, then nothing more: the pointer as the window hands it over.
  void Press(const TPoint& point) {
    m_pGame->GetPointerInput().OnMouseMove(point);
    m_pGame->GetPointerInput().OnMouseDown(point);
  }

  lw::HeadlessBackend* m_pBackend = nullptr;
  std::unique_ptr<TPlatform> m_pPlatform;
  MGGame* m_pGame = nullptr;
  MGBackground* m_pBackground = nullptr;
  PointerHUD m_HUD;
  PointerInformation m_Information;
  std::vector<str> m_vLog;
  str m_sSquare;
  str m_sWide;
};

#endif // TESTS_GAME_PLAY_POINTERFIXTURE_H
