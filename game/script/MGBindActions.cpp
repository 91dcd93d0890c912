// The intentions a level or a save gives a brain: each constructor builds one action from its table and leaves it
// on the pending-object list, where the villager or creature whose table holds it claims it for its brain (or, at
// the end of the script, the clearing deletes it). An action built here stays in its queue once it is done.
#include "game/script/MGBindActions.h"

#include <memory>
#include <new>

#include "engine/core/HX2DError.h"
#include "game/ai/actions/MGAnim.h"
#include "game/ai/actions/MGAttack.h"
#include "game/ai/actions/MGDance.h"
#include "game/ai/actions/MGDepositObject.h"
#include "game/ai/actions/MGDiscuss.h"
#include "game/ai/actions/MGFight.h"
#include "game/ai/actions/MGFlee.h"
#include "game/ai/actions/MGMove.h"
#include "game/ai/actions/MGNotPathMove.h"
#include "game/ai/actions/MGSocialAnim.h"
#include "game/core/MGGame.h"
#include "game/core/MGPendingObjects.h"
#include "game/script/MGLuaConstructor.h"
#include "game/script/MGLuaGlobals.h"

namespace {

template <ErrorCodeID (*pfnBuild)(TLuaTable*)>
int Construct(TLuaTable* pTable) {
  return MGConstructAction<pfnBuild>(pTable);
}

template <class TAction, class TDesc, class Load>
ErrorCodeID BuildAction(TLuaTable* pTable, Load load) {
  return MGBuildAction<TAction, TDesc>(pTable, load);
}

// The walks start at (0, 0) unless their table says where they end.
ErrorCodeID BuildMove(TLuaTable* pTable) {
  return BuildAction<MGMove, MGMoveDesc>(
      pTable, [](TLuaTable* t, MGMoveDesc* d) { return MGMove::LoadFromLua(t, d, TVec2(0.f, 0.f)); });
}

ErrorCodeID BuildNotPathMove(TLuaTable* pTable) {
  return BuildAction<MGNotPathMove, MGNotPathMoveDesc>(
      pTable, [](TLuaTable* t, MGNotPathMoveDesc* d) { return MGNotPathMove::LoadFromLua(t, d, TVec2(0.f, 0.f)); });
}

ErrorCodeID BuildFlee(TLuaTable* pTable) {
  return BuildAction<MGFlee, MGFleeDesc>(
      pTable, [](TLuaTable* t, MGFleeDesc* d) { return MGFlee::LoadFromLua(t, d, TVec2(0.f, 0.f)); });
}

ErrorCodeID BuildAnim(TLuaTable* pTable) { return BuildAction<MGAnim, MGAnimDesc>(pTable, &MGAnim::LoadFromLua); }

ErrorCodeID BuildSocialAnim(TLuaTable* pTable) {
  return BuildAction<MGSocialAnim, MGSocialAnimDesc>(pTable, &MGSocialAnim::LoadFromLua);
}

ErrorCodeID BuildDepositObject(TLuaTable* pTable) {
  return BuildAction<MGDepositObject, MGDepositObjectDesc>(pTable, &MGDepositObject::LoadFromLua);
}

// --- spirits' actions ---
// A fight starts at (0, 0) unless its table says where the spirit faces its musician.
ErrorCodeID BuildFight(TLuaTable* pTable) {
  return BuildAction<MGFight, MGFightDesc>(
      pTable, [](TLuaTable* t, MGFightDesc* d) { return MGFight::LoadFromLua(t, d, TVec2(0.f, 0.f)); });
}

ErrorCodeID BuildAttack(TLuaTable* pTable) { return BuildAction<MGAttack, MGAttackDesc>(pTable, &MGAttack::LoadFromLua); }

// In the order of the game's table of globals; the other actions' constructors come with their actions.
const MGLuaGlobal<> kGlobals[] = {
    {"Move", MGLuaFunction<&Construct<&BuildMove>>},
    {"DepositObject", MGLuaFunction<&Construct<&BuildDepositObject>>},
    {"NotPathMove", MGLuaFunction<&Construct<&BuildNotPathMove>>},
    {"Anim", MGLuaFunction<&Construct<&BuildAnim>>},
    {"SocialAnim", MGLuaFunction<&Construct<&BuildSocialAnim>>},
    {"Flee", MGLuaFunction<&Construct<&BuildFlee>>},
    // --- spirits' actions ---
    {"Fight", MGLuaFunction<&Construct<&BuildFight>>},
    {"Attack", MGLuaFunction<&Construct<&BuildAttack>>},
};

// --- a villager's idle life: the dance of a banquet and a conversation ---
ErrorCodeID BuildDance(TLuaTable* pTable) { return BuildAction<MGDance, MGDanceDesc>(pTable, &MGDance::LoadFromLua); }

ErrorCodeID BuildDiscuss(TLuaTable* pTable) {
  return BuildAction<MGDiscuss, MGDiscussDesc>(pTable, &MGDiscuss::LoadFromLua);
}

const MGLuaGlobal<> kIdleLifeGlobals[] = {
    {"Dance", MGLuaFunction<&Construct<&BuildDance>>},
    {"Discuss", MGLuaFunction<&Construct<&BuildDiscuss>>},
};

} // namespace

ErrorCodeID MGRegisterActionGlobals(lua_State* L) {
  HX2D_CALL(MGRegisterGlobals( L, kGlobals ));
  HX2D_CALL(MGRegisterGlobals( L, kIdleLifeGlobals ));
  return 0;
}
