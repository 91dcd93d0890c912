#ifndef GAME_SCRIPT_MGSAVEWRITER_H
#define GAME_SCRIPT_MGSAVEWRITER_H

#include "engine/core/HX2DErrorCodes.h"
#include "game/core/MGGameHooks.h"

// The writer of the save game: one Lua text per profile that rebuilds the village when it runs (the "GameInfos"
// record, then one block per object, each class writing its own keys), and in the same pass the profile's scoring
// file. Both files are written beside their targets and put in place only once every line went through, so a
// failure anywhere (a short write, a missing creature, a bad saved variable) leaves the old save, the old scoring
// file and the backups exactly as they were.
//
// There is one writer for the program; the bindings install it (MGInstallGameBindings) and every prepared game is
// given it, the game window's "save" message, the autosave and the Lua global Save write through it.
class MGSaveWriter : public MGISaveWriter {
 public:
  static MGSaveWriter& Get();

  // 0 when both files were written, or when nothing is to be written (the linear tutorial); 1 after a reported
  // failure. Nothing is written before the game finished loading without error, nor over a name that is not one
  // a profile is given.
  ErrorCodeID Save() override;
  // Save, with the backups rotated as BackupSaveFiles does once both new files have taken their places: a save
  // that fails leaves the backups as they were.
  ErrorCodeID SaveRotatingBackups() override;
  // The save file's copies move one number up ("01" to "02" ... "08" to "09") and the save file becomes "01".
  ErrorCodeID BackupSaveFiles() override;

 private:
  ErrorCodeID Write(bool bRotateBackups);
};

#endif // GAME_SCRIPT_MGSAVEWRITER_H
