#include "game/ui/MGQuitVerifyWindow.h"

#include <algorithm>

#include "sdk/core/TEvent.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowStyle.h"

std::vector<MGQuitVerifyWindow*> MGQuitVerifyWindow::s_vOpen;

MGQuitVerifyWindow::MGQuitVerifyWindow() { s_vOpen.push_back(this); }

MGQuitVerifyWindow::~MGQuitVerifyWindow() { s_vOpen.erase(std::find(s_vOpen.begin(), s_vOpen.end(), this)); }

void MGQuitVerifyWindow::Init(TWindowStyle& style) {
  MGDialog::Init(style);
  m_sCancel = style.GetString("cancel", "");
}

bool MGQuitVerifyWindow::OnKeyDown(int key, int modifiers) {
  if (static_cast<signed char>(key) != TEvent::kEscape) return MGDialog::OnKeyDown(key, modifiers);
  TButton* pCancel = MGFindChild<TButton>(this, m_sCancel);
  if (!pCancel) return MGDialog::OnKeyDown(key, modifiers);
  // The button's command may close this window: nothing of it is used after the press.
  pCancel->Press();
  return true;
}
