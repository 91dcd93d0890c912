#include "game/ui/MGTextEdit.h"

#include <lua5.1/lua.hpp>

#include "game/core/MGSettings.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

MGTextEdit::MGTextEdit() = default;

MGTextEdit::~MGTextEdit() = default;

void MGTextEdit::Init(TWindowStyle& style) {
  m_sEnableWindow = style.GetString("enablewindow", "");
  m_bClearOnSelection = style.GetBool("clearonselection", false);
  m_iMinLength = style.GetInt("minacceptedlength", 1);
  m_pCommand.reset(style.GetFunction("command"));
  TTextEdit::Init(style);
  m_Globals.BindMethod("IsValid", this, &MGTextEdit::IsValid);
  // The keys go to the entry as soon as its box opens.
  if (TModalWindow* pLayer = FindParentModal()) pLayer->SetDefaultFocus(this);
}

void MGTextEdit::RunCommand() {
  // An entry without a command takes the text and does nothing with it.
  if (!m_pCommand) return;
  TWindowManager* pManager = TWindowManager::GetInstance();
  lua_State* L = m_pCommand->GetState();
  if (!pManager || !L) return;
  const str sText = GetText();
  lua_pushlstring(L, sText.data(), sText.size());
  pManager->CallLuaFunction(this, *m_pCommand, 1);
}

bool MGTextEdit::OnMessage(const TMessage& msg) {
  if (msg.text != kValidateMessage || !IsShownOnScreen()) return false;
  RunCommand();
  return true;
}

bool MGTextEdit::IsValid(str sName) {
  MGSettings::NormalizeSpaces(sName);
  return static_cast<int>(sName.size()) >= m_iMinLength;
}

void MGTextEdit::EnableTarget(bool bEnable) {
  if (m_sEnableWindow.empty()) return;
  TModalWindow* pLayer = FindParentModal();
  TWindow* pTarget = pLayer ? pLayer->GetChildWindow(m_sEnableWindow, -1) : nullptr;
  if (!pTarget) return;
  pTarget->SetEnabled(bEnable);
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}

void MGTextEdit::ClearOnSelection() {
  if (!m_bClearOnSelection) return;
  SetText("");
  m_bClearOnSelection = false;
}

void MGTextEdit::OnCharacterAdded(int iLength) {
  if (iLength == m_iMinLength - 1) EnableTarget(true);
}

bool MGTextEdit::KeyHit(int kind, int character) {
  // Only a key that edits the text replaces the offered one: Enter at once takes it as it stands.
  if (kind == kKeyChar || kind == kKeyEdit) ClearOnSelection();
  if (!TTextEdit::KeyHit(kind, character)) return false;
  // The key is applied once this returns: the length is the one before it.
  const int iLength = GetLength();
  switch (kind) {
    case kKeyChar: OnCharacterAdded(iLength); break;
    case kKeyEdit:
      if (character == 8 && iLength == m_iMinLength) EnableTarget(false);
      break;
    case kKeyValidate: RunCommand(); break;
    default: break;
  }
  return true;
}

bool MGTextEdit::KeyHitUTF8(const char* pUtf8) {
  ClearOnSelection();
  if (!TTextEdit::KeyHitUTF8(pUtf8)) return false;
  OnCharacterAdded(GetLength());
  return true;
}

bool MGTextEdit::OnChar(char c) {
  if (c != kPaste) return TTextEdit::OnChar(c);
  ClearOnSelection();
  const bool bHandled = TTextEdit::OnChar(c);
  // Judged on the text the paste leaves: a name pasted into an empty entry is long enough at once.
  const int iLength = GetLength();
  EnableTarget(iLength >= m_iMinLength && iLength <= GetMaxLength());
  return bHandled;
}

bool MGTextEdit::OnMouseDown(const TPoint& point) {
  ClearOnSelection();
  return TTextEdit::OnMouseDown(point);
}
