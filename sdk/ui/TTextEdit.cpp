/*
 * Edits a text at its end only; there is no caret position to move. Characters arrive through
 * OnChar and OnUTF8Char, backspace and Enter through OnKeyDown, and pasted text is cut into single
 * characters; KeyHit or KeyHitUTF8 is asked before the text changes. Length and backspace work in
 * UTF-8 characters rather than bytes. Gaining or losing focus switches the caret that Draw adds
 * after the text.
 */
#include "sdk/ui/TTextEdit.h"

#include "sdk/backend/IBackend.h"
#include "sdk/core/TPlatform.h"
#include "sdk/gfx/TRenderer.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {
str SystemClipboard() {
  TPlatform* pPlatform = TPlatform::GetInstance();
  lw::IBackend* pBackend = pPlatform ? pPlatform->GetBackend() : nullptr;
  return pBackend ? pBackend->GetClipboardText() : "";
}

// The function-local static is made on the first call, so the source is ready whatever order
// static objects are set up in.
std::function<str()>& ClipboardSource() {
  static std::function<str()> s_fnSource = SystemClipboard;
  return s_fnSource;
}

int CountCharacters(const str& s) {
  int n = 0;
  for (unsigned char c : s) {
    // Continuation bytes look like 10xxxxxx and are not counted, so the two bytes C3 A9 make one
    // character.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Length in bytes of the UTF-8 character at the start of p (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}
} // namespace

void TTextEdit::SetClipboardSource(std::function<str()> fnSource) {
  // An empty function brings the system clipboard back, so the stored source can always be called.
  ClipboardSource() = fnSource ? std::move(fnSource) : std::function<str()>(SystemClipboard);
}

TTextEdit::TTextEdit() = default;
TTextEdit::~TTextEdit() = default;

void TTextEdit::Init(TWindowStyle& style) {
  TText::Init(style);
  SetMaxLength(style.GetInt("maxlength", 32));
}

int TTextEdit::GetLength() const { return CountCharacters(GetText()); }

bool TTextEdit::KeyHit(int kind, int character) {
  switch (kind) {
    case kKeyChar:
      return character >= 32 && character < 127 && GetLength() < m_iMaxLength;
    case kKeyEdit:
      return character == 8 && !GetText().empty();
    case kKeyValidate:
      return true;
    default:
      return false;
  }
}

bool TTextEdit::KeyHitUTF8(const char* pUtf8) {
  return pUtf8 && *pUtf8 && GetLength() + CountCharacters(pUtf8) <= m_iMaxLength;
}

void TTextEdit::Append(const str& text) { SetText(GetText() + text); }

void TTextEdit::Paste() {
  // The first call fetches the stored function, the second runs it.
  str text = ClipboardSource()();
  // Only what a player could type, one character at a time through KeyHit as if typed, so a subclass may
  // refuse a character (or react to it) exactly as it does for the keyboard.
  for (size_t i = 0; i < text.size() && GetLength() < m_iMaxLength;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = SequenceLength(c);
    // A sequence cut short by the end of the text ends the paste, so no partial character is
    // appended.
    if (i + len > text.size()) break;
    // Control characters, 127 and stray continuation bytes match neither branch and are skipped,
    // so a pasted line break does not validate.
    if (c >= 32 && c < 127) {
      if (KeyHit(kKeyChar, c)) Append(str(1, static_cast<char>(c)));
    } else if (c >= 0xC0) {
      str seq = text.substr(i, len);
      if (KeyHitUTF8(seq.c_str())) Append(seq);
    }
    i += len;
  }
}

bool TTextEdit::OnMouseDown(const TPoint& point) {
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->SetFocus(this);
  return true;
}

bool TTextEdit::OnChar(char c) {
  if (c == kPaste) {
    Paste();
    return true;
  }
  if (c == 8) return OnKeyDown(8, 0);
  if (c == '\r' || c == '\n') return OnKeyDown('\r', 0);
  if (KeyHit(kKeyChar, static_cast<unsigned char>(c))) Append(str(1, c));
  // A refused character is consumed as well and does not go on to the parents.
  return true;
}

bool TTextEdit::OnUTF8Char(const char* pUtf8) {
  if (KeyHitUTF8(pUtf8)) Append(pUtf8);
  return true;
}

bool TTextEdit::OnKeyDown(int key, int modifiers) {
  if (key == 8) {
    if (KeyHit(kKeyEdit, 8)) {
      str text = GetText();
      // Steps back over the continuation bytes, then over the lead byte: with "a" followed by C3
      // A9, i goes from 3 to 2 to 1, and "a" remains.
      size_t i = text.size();
      while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
      if (i > 0) --i;
      SetText(text.substr(0, i));
    }
    return true;
  }
  if (key == '\r') {
    // The answer is not used: Enter leaves the text alone and is consumed either way, so a
    // subclass reacts to it inside KeyHit.
    KeyHit(kKeyValidate, '\r');
    return true;
  }
  return false;
}

void TTextEdit::OnSetFocus(TWindow* pOldFocus) {
  m_bFocus = true;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}

void TTextEdit::OnKillFocus(TWindow* pNewFocus) {
  m_bFocus = false;
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}

void TTextEdit::Draw() {
  TText::Draw();
  if (!m_bFocus) return;
  // The caret after the text, as tall as the window's line.
  TRect bounds = GetTextBounds();
  TRect screen = GetScreenRect();
  int x = screen.left + bounds.right + 1;
  if (x >= screen.right) x = screen.right - 2;
  // An empty text has no height, so the font size gives the caret its own.
  int height = bounds.GetHeight() > 0 ? bounds.GetHeight() : GetFontSize();
  TColor color = GetColor();
  // The caret fades together with the text.
  color.a *= GetAlpha();
  TRenderer::GetInstance()->FillRect(TRect(x, screen.top, x + 2, screen.top + height), color);
}
