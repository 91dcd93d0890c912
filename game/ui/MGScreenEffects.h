#ifndef GAME_UI_MGSCREENEFFECTS_H
#define GAME_UI_MGSCREENEFFECTS_H

#include <list>
#include <memory>

#include "sdk/core/Types.h"

class HX2DFx;

// The effects the interface windows play over the screen (the faery's, the tome's, the banquet's sparkles): made
// standing still at a screen point, on the interface's effect layer, and advanced by their window's clock.

// A new effect of the script at (iX, iY) on the screen.
std::shared_ptr<HX2DFx> MGNewScreenEffect(const str& sScript, int iX, int iY);

// One effect's step: a finished one is hidden and let go (the pointer left empty), any other advances by fDtMs.
void MGAdvanceScreenEffect(std::shared_ptr<HX2DFx>& pFx, float fDtMs);

// The same for each effect of the list; the finished ones leave it.
void MGAdvanceScreenEffects(std::list<std::shared_ptr<HX2DFx>>& lEffects, float fDtMs);

#endif // GAME_UI_MGSCREENEFFECTS_H
