#include "game/core/MGSoundEraser.h"

#include "game/core/MGGame.h"

void MGSoundEraser::OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) {
  MGGame::KillSoundInstance(pInstance);
}
