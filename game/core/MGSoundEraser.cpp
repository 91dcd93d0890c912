/*
 * Removes a completed sound's instance from the sound book when its callback fires.
 */
#include "game/core/MGSoundEraser.h"

#include "game/core/MGSoundBook.h"

void MGSoundEraser::OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) {
  MGSoundBook::Get().KillSoundInstance(pInstance);
}
