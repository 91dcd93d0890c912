/*
 * Manages the two parts the game owns: each is deleted when replaced or with the game, but setting
 * the same pointer again keeps it.
 */
#include "game/core/MGGame.h"

#include "game/core/MGGameHooks.h"

MGGame::MGGame() = default;

MGGame::~MGGame() {
  delete m_pTutorial;
  delete m_pEventManager;
}

void MGGame::SetTutorial(MGITutorial* pTutorial) {
  if (pTutorial != m_pTutorial) delete m_pTutorial;
  m_pTutorial = pTutorial;
}

void MGGame::SetEventManager(MGIEventManager* pEventManager) {
  if (pEventManager != m_pEventManager) delete m_pEventManager;
  m_pEventManager = pEventManager;
}
