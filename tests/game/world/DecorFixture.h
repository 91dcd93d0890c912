#ifndef TESTS_GAME_WORLD_DECORFIXTURE_H
#define TESTS_GAME_WORLD_DECORFIXTURE_H

#include <cstdint>
#include <fstream>
#include <memory>

#include "engine/core/HX2DObjectManager.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DRenderableObject.h"
#include "game/core/MGHost.h"
#include "game/world/MGBackground.h"
#include "sdk/core/TRandom.h"
#include "sdk/script/LuaCall.h"
#include "sdk/storage/Paths.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/world/WorldFixture.h"

// A world ready for its level's decor, as the level design scripts find it: the registry with every class, the
// background with its root sprite, the world's quadtree, the program's random generator (seeded, so that a run
// is repeatable) and a host that counts the game window's error flag. The world is a game's without the game
// (TestWorld, whose stand-in game the test reads and sets through Game()); the tests of the layers above open a
// real game instead (OpenWorld).
class DecorTest : public EngineTest {
 protected:
  class CountingHost : public MGHost {
   public:
    void SetGameWindowError() override { ++m_iWindowErrors; }
    int m_iWindowErrors = 0;
  };

  // The world the quadtree covers.
  static constexpr int kWorldLeft = -2048;
  static constexpr int kWorldTop = -1024;
  static constexpr int kWorldRight = 2048;
  static constexpr int kWorldBottom = 2048;

  void SetUp() override {
    EngineTest::SetUp();
    lw::SetScriptErrorSink([this](const str& s) { m_sScriptErrors += s + "\n"; });
    InitRandomGenerator();
    g_pRandom->Seed(20261214);
    // The world makes the registry and the background; whatever a fixture's world does not make, the test makes.
    OpenWorld();
    if (!HX2DObjectManager::IsCreated()) {
      HX2DObjectManager::CreateInstance();
      m_bOwnsManager = true;
    }
    for (const Class::Registration& r : Class::kRegistrations)
      if (!HX2DObjectManager::IsClassRegistered(r.id)) {
        ASSERT_EQ(HX2DObjectManager::RegisterClass(r.id, r.name), 0);
      }
    if (!MGBackground::IsCreated()) {
      MGBackground::CreateInstance();
      m_bOwnsBackground = true;
    }
    m_pQuadTree = std::make_unique<HX2DRenderableObject::QuadTree>(4, TPoint(kWorldLeft, kWorldTop),
                                                                   TPoint(kWorldRight, kWorldBottom));
    SetWorldQuadTree(m_pQuadTree.get());
    MGHost::Set(&m_Host);
  }

  void TearDown() override {
    MGHost::Set(nullptr);
    HX2DObjectManager::DeleteAll();
    SetWorldQuadTree(nullptr);
    m_pQuadTree.reset();
    if (m_bOwnsBackground) MGBackground::DestroyInstance();
    CloseWorld();
    if (m_bOwnsManager && HX2DObjectManager::IsCreated()) HX2DObjectManager::DestroyInstance();
    ReleaseRandomGenerator();
    lw::SetScriptErrorSink({});
    EngineTest::TearDown();
  }

  std::unique_ptr<TLuaTable> Table(const str& luaConstructor) {
    Script()->DoLuaString("gT = " + luaConstructor);
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gT"));
  }

  int ErrorCount(int id) {
    str sLog = ReadLog(), sNeedle = "ERROR ( ID : " + std::to_string(id) + " )";
    int n = 0;
    for (size_t pos = sLog.find(sNeedle); pos != str::npos; pos = sLog.find(sNeedle, pos + 1)) ++n;
    return n;
  }

  // Builds and registers an object the way its Lua constructor does (name and id defaulting to the class's next
  // free ones, then the position and "visible", then the class's own keys); null when a step failed, the object
  // then deleted. *pDesc, when given, receives the description the object was created from.
  template <class TObject, class TDesc>
  TObject* Build(const str& sLua, ClassID classID, ErrorCodeID (*pfnLoad)(TLuaTable*, TDesc*), TDesc* pDesc = nullptr) {
    auto table = Table(sLua);
    TDesc desc;
    HX2DObject::LoadFromLua(table.get(), &desc, HX2DObjectManager::GetAvailableName(classID),
                            HX2DObjectManager::GetAvailableID(classID));
    HX2DRenderableObject::LoadFromLua(table.get(), &desc);
    if (pfnLoad(table.get(), &desc) != 0) return nullptr;
    auto pObject = std::make_unique<TObject>();
    if (pObject->Create(&desc) != 0 || HX2DObjectManager::RegisterObjectWithID(pObject.get()) != 0) return nullptr;
    if (pDesc) *pDesc = desc;
    return pObject.release();
  }

  // The same for a class that reads its own name and id (fogs, zones).
  template <class TObject, class TDesc>
  TObject* BuildClassNamed(const str& sLua, ErrorCodeID (*pfnLoad)(TLuaTable*, TDesc*), TDesc* pDesc = nullptr) {
    auto table = Table(sLua);
    TDesc desc;
    if (pfnLoad(table.get(), &desc) != 0) return nullptr;
    auto pObject = std::make_unique<TObject>();
    if (pObject->Create(&desc) != 0 || HX2DObjectManager::RegisterObjectWithID(pObject.get()) != 0) return nullptr;
    if (pDesc) *pDesc = desc;
    return pObject.release();
  }

  // Every object the quadtree holds over the whole world, by id.
  HX2DRenderableObject::QuadTree::ObjectMap InTree() const {
    HX2DRenderableObject::QuadTree::ObjectMap found;
    m_pQuadTree->Query(TRect(kWorldLeft, kWorldTop, kWorldRight, kWorldBottom), found);
    return found;
  }

  // A plain picture of that size in the player's folder (a 24-bit BMP: the decoder reads it like any other);
  // returns its game path.
  static str WritePicture(const str& sName, int iWidth, int iHeight) {
    str sPath = "user:" + sName + ".bmp", sNative;
    if (!lw::ResolvePath(sPath, sNative)) return "";
    const uint32_t uRow = (static_cast<uint32_t>(iWidth) * 3 + 3) & ~3u;
    const uint32_t uData = uRow * static_cast<uint32_t>(iHeight);
    std::ofstream out(sNative, std::ios::binary);
    auto Put = [&out](uint32_t value, int iBytes) {
      for (int i = 0; i < iBytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    out.put('B');
    out.put('M');
    Put(54 + uData, 4);
    Put(0, 4);
    Put(54, 4);
    Put(40, 4);
    Put(static_cast<uint32_t>(iWidth), 4);
    Put(static_cast<uint32_t>(iHeight), 4);
    Put(1, 2);
    Put(24, 2);
    Put(0, 4);
    Put(uData, 4);
    Put(2835, 4);
    Put(2835, 4);
    Put(0, 4);
    Put(0, 4);
    for (int y = 0; y < iHeight; ++y) {
      for (int x = 0; x < iWidth; ++x) Put(0x3C8A5A, 3);
      for (uint32_t pad = static_cast<uint32_t>(iWidth) * 3; pad < uRow; ++pad) out.put(0);
    }
    return out ? sPath : "";
  }

  CountingHost m_Host;
  str m_sScriptErrors;
  std::unique_ptr<HX2DRenderableObject::QuadTree> m_pQuadTree;

  // Makes the world (and the game, for the tests of the layers above), and takes it down.
  virtual void OpenWorld() { m_pWorld = std::make_unique<TestWorld>(); }
  virtual void CloseWorld() { m_pWorld.reset(); }
  // The quadtree the game makes while it loads a level; the test hands it one of its own.
  virtual void SetWorldQuadTree(HX2DRenderableObject::QuadTree* pTree) {
    if (m_pWorld) m_pWorld->m_Game.m_pQuadTree = pTree;
  }
  // The interface the quests show the player through (null: none).
  virtual void InstallQuestInterface(MGIQuestInterface* pInterface) {
    if (m_pWorld) m_pWorld->m_Game.m_pQuestInterface = pInterface;
  }
  // The stand-in game of the world this fixture opened.
  StandInGame& Game() { return m_pWorld->m_Game; }

  // Closes the world as a game does when it ends, and leaves the registry and the background it takes with it in
  // place for what the test still asks of them.
  void CloseWorldNow() {
    SetWorldQuadTree(nullptr);
    CloseWorld();
    if (!HX2DObjectManager::IsCreated()) {
      HX2DObjectManager::CreateInstance();
      m_bOwnsManager = true;
      for (const Class::Registration& r : Class::kRegistrations) HX2DObjectManager::RegisterClass(r.id, r.name);
    }
    if (!MGBackground::IsCreated()) {
      MGBackground::CreateInstance();
      m_bOwnsBackground = true;
    }
  }

 private:
  std::unique_ptr<TestWorld> m_pWorld;
  bool m_bOwnsManager = false;
  bool m_bOwnsBackground = false;
};

#endif // TESTS_GAME_WORLD_DECORFIXTURE_H
