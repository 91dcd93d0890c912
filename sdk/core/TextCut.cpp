#include "sdk/core/TextCut.h"

namespace lw {

namespace {

const char kCutMark[] = "\xE2\x80\xA6(cut)";

} // namespace

bool CutText(str& text, size_t iMax) {
  if (text.size() <= iMax) return false;
  size_t cut = iMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  text += kCutMark;
  return true;
}

str CutCopy(const char* p, size_t iLen, size_t iMax) {
  // One byte more than is kept tells CutText where the last character ends.
  str text(p, iLen > iMax ? iMax + 1 : iLen);
  CutText(text, iMax);
  return text;
}

} // namespace lw
