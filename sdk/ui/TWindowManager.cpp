#include "sdk/ui/TWindowManager.h"

#include "sdk/script/TScript.h"

TWindowManager* TWindowManager::s_pInstance = nullptr;

TWindowManager::TWindowManager() : m_pScript(std::make_unique<TScript>()) { s_pInstance = this; }

TWindowManager::~TWindowManager() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

bool TWindowManager::HandleEvent(const TEvent& ev) { return false; }
