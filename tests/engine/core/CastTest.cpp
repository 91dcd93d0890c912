#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/HX2DCast.h"

namespace {

// A family shaped like the game's: two polymorphic roots under every object, interfaces beside the main line,
// and one class holding two root parts, where the answer depends on which part the pointer holds.
struct Root {
  virtual ~Root() = default;
  int m_iRoot = 0;
};
struct Emitter {
  virtual ~Emitter() = default;
  int m_iEmitter = 0;
};
struct Object : Root, Emitter {
  int m_iObject = 0;
};
struct Pickable {
  virtual ~Pickable() = default;
  int m_iPickable = 0;
};
struct Renderable : Object {
  double m_fRenderable = 0.0;
};
struct Character : Renderable, Pickable {
  int m_iCharacter = 0;
};
struct Spirit : Character {
  int m_iSpirit = 0;
};
struct Decor : Pickable, Renderable {
  int m_iDecor = 0;
};
struct Other : Root {
  int m_iOther = 0;
};
struct Twin : Object, Other {
  int m_iTwin = 0;
};

template <int N>
struct Many : Renderable {
  int m_aFill[N + 1] = {};
};

// Each cast twice: the first asks the runtime and is kept, the second is answered from what was kept.
template <class TTo, class TFrom>
void ExpectSameAsRuntime(TFrom* pFrom, const std::string& sWhat) {
  using TResult = std::conditional_t<std::is_const_v<TFrom>, const TTo, TTo>;
  for (int iPass = 0; iPass < 2; ++iPass) {
    EXPECT_EQ(HX2DCast<TTo>(pFrom), dynamic_cast<TResult*>(pFrom)) << sWhat << ", pass " << iPass;
  }
}

template <class TFrom>
void ExpectEveryTarget(TFrom* pFrom, const std::string& sWhat) {
  ExpectSameAsRuntime<Root>(pFrom, sWhat + " to Root");
  ExpectSameAsRuntime<Emitter>(pFrom, sWhat + " to Emitter");
  ExpectSameAsRuntime<Object>(pFrom, sWhat + " to Object");
  ExpectSameAsRuntime<Pickable>(pFrom, sWhat + " to Pickable");
  ExpectSameAsRuntime<Renderable>(pFrom, sWhat + " to Renderable");
  ExpectSameAsRuntime<Character>(pFrom, sWhat + " to Character");
  ExpectSameAsRuntime<Spirit>(pFrom, sWhat + " to Spirit");
  ExpectSameAsRuntime<Decor>(pFrom, sWhat + " to Decor");
  ExpectSameAsRuntime<Other>(pFrom, sWhat + " to Other");
  ExpectSameAsRuntime<Twin>(pFrom, sWhat + " to Twin");
}

} // namespace

TEST(CastTest, AnswersAsTheRuntimeForEveryClassAndEveryPartHeld) {
  Object object;
  Renderable renderable;
  Character character;
  Spirit spirit;
  Decor decor;
  Other other;
  Twin twin;
  // Downcasts, upcasts, cross-casts and failures, from each part a pointer may hold.
  ExpectEveryTarget<Emitter>(&object, "Object as Emitter");
  ExpectEveryTarget<Emitter>(&renderable, "Renderable as Emitter");
  ExpectEveryTarget<Emitter>(&character, "Character as Emitter");
  ExpectEveryTarget<Emitter>(&spirit, "Spirit as Emitter");
  ExpectEveryTarget<Emitter>(&decor, "Decor as Emitter");
  ExpectEveryTarget<Emitter>(static_cast<Object*>(&twin), "Twin as Emitter");
  ExpectEveryTarget<Root>(&object, "Object as Root");
  ExpectEveryTarget<Root>(&spirit, "Spirit as Root");
  ExpectEveryTarget<Root>(&other, "Other as Root");
  ExpectEveryTarget<Pickable>(&character, "Character as Pickable");
  ExpectEveryTarget<Pickable>(&spirit, "Spirit as Pickable");
  ExpectEveryTarget<Pickable>(&decor, "Decor as Pickable");
  ExpectEveryTarget<Renderable>(&decor, "Decor as Renderable");
  ExpectEveryTarget<Renderable>(&spirit, "Spirit as Renderable");
  // The twin holds two roots of the same type at two places in it: a cast's answer depends on the place it starts
  // from, which the remembered answers must tell apart.
  ExpectEveryTarget<Root>(static_cast<Root*>(static_cast<Object*>(&twin)), "Twin's object root");
  ExpectEveryTarget<Root>(static_cast<Root*>(static_cast<Other*>(&twin)), "Twin's other root");
  ExpectEveryTarget<const Emitter>(static_cast<const Character*>(&spirit), "const Spirit as Emitter");
  ExpectEveryTarget<Emitter>(static_cast<Emitter*>(nullptr), "null");
}

TEST(CastTest, KeepsAnsweringRightPastTheTypesItRemembers) {
  // More types than the table holds, met in turns: each turn's first casts find their entries gone.
  std::vector<std::unique_ptr<Root>> vObjects;
  vObjects.push_back(std::make_unique<Many<0>>());
  vObjects.push_back(std::make_unique<Many<1>>());
  vObjects.push_back(std::make_unique<Many<2>>());
  vObjects.push_back(std::make_unique<Many<3>>());
  vObjects.push_back(std::make_unique<Many<4>>());
  vObjects.push_back(std::make_unique<Many<5>>());
  vObjects.push_back(std::make_unique<Many<6>>());
  vObjects.push_back(std::make_unique<Many<7>>());
  vObjects.push_back(std::make_unique<Many<8>>());
  vObjects.push_back(std::make_unique<Many<9>>());
  vObjects.push_back(std::make_unique<Spirit>());
  vObjects.push_back(std::make_unique<Other>());
  vObjects.push_back(std::make_unique<Decor>());
  for (int iRound = 0; iRound < 3; ++iRound) {
    for (size_t i = 0; i < vObjects.size(); ++i) {
      const std::string sWhat = "object " + std::to_string(i) + ", round " + std::to_string(iRound);
      ExpectSameAsRuntime<Renderable>(vObjects[i].get(), sWhat + " to Renderable");
      ExpectSameAsRuntime<Pickable>(vObjects[i].get(), sWhat + " to Pickable");
      ExpectSameAsRuntime<Emitter>(vObjects[i].get(), sWhat + " to Emitter");
    }
  }
}
