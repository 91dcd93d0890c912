/*
 * Keeps one shared table, built on first call, its pointers null until filled.
 */
#include "game/play/MGScriptBindings.h"

MGScriptBindings& GetScriptBindings() {
  static MGScriptBindings s_bindings;
  return s_bindings;
}
