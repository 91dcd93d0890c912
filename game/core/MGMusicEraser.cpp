#include "game/core/MGMusicEraser.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGGame.h"

void MGMusicEraser::OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) {
  MGGame::KillSoundInstance(pInstance);
  MGGame::SetCurrentMusic("");
  HX2D_REPORT(MGGame::PlayMusic( "", false ));
}
