// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the game-core work lands.
#include "game/core/MGBackground.h"
#include "game/core/MGGame.h"
#include "game/core/MGGameHooks.h"
#include "sdk/gfx/TSprite.h"

// SKELETON (window and core slices): MGGame.cpp, MGGameUpdate.cpp, MGGameUtils.cpp.
ErrorCodeID MGGame::PrepareGame() { return 0; }
ErrorCodeID MGGame::InitBackground() { return 0; }
ErrorCodeID MGGame::LoadPackage(const str&) { return 0; }
ErrorCodeID MGGame::LoadTextureDatabases() { return 0; }
ErrorCodeID MGGame::Init() { return 0; }
ErrorCodeID MGGame::Load() { return 0; }
ErrorCodeID MGGame::Simulate() { return 0; }
ErrorCodeID MGGame::Update() { return 0; }
ErrorCodeID MGGame::PreUpdate() { return 0; }
float MGGame::ComputeDeltaTime() { return 0.f; }
str MGGame::GetLabel(const str& sLabel, const str&) { return sLabel; }
EmoticonInfo MGGame::GetEmoticon(const str&, int) { return EmoticonInfo(); }
ErrorCodeID MGGame::DeferDelete(HX2DObject*) { return 0; }
float MGGame::GetTimerProgress(str) { return 100.f; }
float MGGame::GetFilledPercent(str) { return 0.f; }
void MGGame::MuteSoundType(int, bool) {}
bool MGGame::IsSoundTypeMuted(int) const { return false; }
MGScriptBindings& GetScriptBindings() {
  static MGScriptBindings s_bindings;
  return s_bindings;
}
