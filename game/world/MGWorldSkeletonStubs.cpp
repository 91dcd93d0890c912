// SKELETON: stand-ins that let each slice build alone while another slice writes the real code. Every function
// here is replaced (and this file deleted) before the animated-objects work lands.
// SKELETON (characters slice): MGCharacter.cpp.
#include <algorithm>

#include "game/world/MGCharacter.h"
void MGCharacter::SetMoral(float fMoral) { m_fMoral = std::min(100.f, std::max(0.f, fMoral)); }
void MGCharacter::SetHunger(float fHunger) { m_fHunger = std::max(0.f, fHunger); }
ErrorCodeID MGCharacter::IncreaseCompetence(int, float) { return 0; }
float MGCharacter::GetWorkEfficiency(int, bool) { return 1.f; }
float MGCharacter::GetXpRatio() { return 1.f; }
