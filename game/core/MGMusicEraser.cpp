/*
 * Kills the ended instance and resets the current music before asking the sound book for another
 * track.
 */
#include "game/core/MGMusicEraser.h"

#include "engine/core/HX2DError.h"
#include "game/core/MGSoundBook.h"

void MGMusicEraser::OnComplete(std::shared_ptr<TSoundInstance> pInstance, std::shared_ptr<TSound>) {
  MGSoundBook& book = MGSoundBook::Get();
  book.KillSoundInstance(pInstance);
  book.SetCurrentMusic("");
  HX2D_REPORT(book.PlayMusic( "", false ));
}
