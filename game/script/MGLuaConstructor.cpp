#include "game/script/MGLuaConstructor.h"

#include "game/core/MGHost.h"

int MGFinishConstructor(ErrorCodeID result) {
  if (result != 0) MGHost::Get()->SetGameWindowError();
  return 0;
}
