#ifndef GAME_CORE_MGMUSICERASER_H
#define GAME_CORE_MGMUSICERASER_H

#include "sdk/sound/TSound.h"

// The complete action of every music track: the track that ended leaves the records and another one, chosen at
// random and not looping, follows it, so the music never stops by itself.
class MGMusicEraser : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound> pSound) override;
};

#endif // GAME_CORE_MGMUSICERASER_H
