#include "game/app/MGMain.h"
#include "sdk/core/Exec.h"

int main(int argc, char** argv) {
  MGSetPlatformConfig();
  return lw::Exec(argc, argv, GameMain, BW_DEFAULT_DATA_DIR);
}
