#ifndef GAME_UI_MGTEXTEDIT_H
#define GAME_UI_MGTEXTEDIT_H

#include <memory>

#include "game/ui/MGWindow.h"
#include "game/ui/MGWindowGlobals.h"
#include "sdk/ui/TTextEdit.h"

class TLuaFunction;

// A text entry of the game (layout type "TextEdit"; the tribe name). It shows a window of its layer (typically
// the OK button) only while its text is long enough, may clear itself at the first click or key, and runs a Lua
// function on the validating key. The SDK applies an accepted key after KeyHit: the length KeyHit reads is the one
// before the key, so the thresholds below are counted that way.
//
// Style keys: "enablewindow" (the window shown only when the text is long enough, found at any depth of the
// entry's layer), "clearonselection" (bool), "minacceptedlength" (number, default 1), "command" (Lua function,
// called with the entry's text). The entry takes the keys of its layer from its opening; the message "validate"
// (SendMessage, from the layout's OK button) runs the command as the validating key does.
// While it is open, the Lua global IsValid(name) tells whether a name, its spaces normalised, is long enough.
class MGTextEdit : public TTextEdit {
  MG_WINDOW_CLASS(MGTextEdit, TTextEdit)

 public:
  MGTextEdit();
  ~MGTextEdit() override;

  void Init(TWindowStyle& style) override;
  bool KeyHit(int kind, int character) override;
  bool KeyHitUTF8(const char* pUtf8) override;
  bool OnChar(char c) override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnMessage(const TMessage& msg) override;

  static constexpr const char* kValidateMessage = "validate";

  // Lua IsValid: sName with its spaces normalised has at least the minimum accepted length.
  bool IsValid(str sName);
  int GetMinAcceptedLength() const { return m_iMinLength; }

 private:
  // The command, with the text.
  void RunCommand();
  // Shows or hides the window "enablewindow" names.
  void EnableTarget(bool bEnable);
  // The first click or key of a clear-on-selection entry empties it.
  void ClearOnSelection();
  // A character is being added to a text of iLength characters.
  void OnCharacterAdded(int iLength);

  str m_sEnableWindow;
  bool m_bClearOnSelection = false;
  int m_iMinLength = 1;
  std::unique_ptr<TLuaFunction> m_pCommand;
  MGWindowGlobals m_Globals;
};

#endif // GAME_UI_MGTEXTEDIT_H
