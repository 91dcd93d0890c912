#include "game/world/MGCharacter.h"

std::vector<TVec2> MGCharacter::sm_vLeftFleePositions;
std::vector<TVec2> MGCharacter::sm_vRightFleePositions;
