#ifndef SDK_UI_TTEXTEDIT_H
#define SDK_UI_TTEXTEDIT_H

#include <functional>

#include "sdk/ui/TText.h"

// A one-line text entry. It takes the keyboard focus when clicked; typed characters are added at the end,
// backspace removes the last one, Enter validates, Ctrl+V pastes. Every key first goes through KeyHit (or
// KeyHitUTF8), which may refuse it; an accepted key is applied to the text after KeyHit returns, so KeyHit still
// sees the text as it was. Style keys: those of a text, and "maxlength" (characters, default 32).
class TTextEdit : public TText {
  T_WINDOW_CLASS(TTextEdit, TText)

public:
  // Kinds of key KeyHit is asked about.
  enum EKeyKind { kKeyChar = 0, kKeyEdit = 1, kKeyValidate = 2 };
  enum { kPaste = 22 };

  // Where a paste takes its text; by default the running platform's clipboard (none without a window).
  static void SetClipboardSource(std::function<str()> fnSource);

  TTextEdit();
  ~TTextEdit() override;

  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool CanAcceptFocus() override { return true; }
  bool OnMouseDown(const TPoint& point) override;
  bool OnChar(char c) override;
  bool OnUTF8Char(const char* pUtf8) override;
  bool OnKeyDown(int key, int modifiers) override;
  void OnSetFocus(TWindow* pOldFocus) override;
  void OnKillFocus(TWindow* pNewFocus) override;

  // Whether to take a key: kKeyChar with a printable ASCII character (while the text is shorter than the
  // maximum), kKeyEdit with 8 (backspace, while there is text), kKeyValidate.
  virtual bool KeyHit(int kind, int character);
  // Whether to take a typed non-ASCII character (as UTF-8).
  virtual bool KeyHitUTF8(const char* pUtf8);

  int GetMaxLength() const { return m_iMaxLength; }
  void SetMaxLength(int iMax) { m_iMaxLength = iMax > 0 ? iMax : 1; }
  // Length of the text in characters (UTF-8 aware).
  int GetLength() const;
  bool HasFocus() const { return m_bFocus; }

private:
  void Append(const str& text);
  void Paste();

  int m_iMaxLength = 32;
  bool m_bFocus = false;
};

#endif // SDK_UI_TTEXTEDIT_H
