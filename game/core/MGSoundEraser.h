#ifndef GAME_CORE_MGSOUNDERASER_H
#define GAME_CORE_MGSOUNDERASER_H

#include "sdk/sound/TSound.h"

// The complete action of the game's one-shot sounds: a sound that ends by itself leaves the records.
class MGSoundEraser : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound> pSound) override;
};

#endif // GAME_CORE_MGSOUNDERASER_H
