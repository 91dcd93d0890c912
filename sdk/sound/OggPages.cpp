#include "sdk/sound/OggPages.h"

namespace lw {

namespace {

const size_t kHeaderSize = 27;

bool IsPageAt(const str& bytes, size_t at) { return bytes.compare(at, 4, "OggS") == 0; }

// The page at a place, when all of it lies within the file.
bool ReadPage(const str& bytes, size_t at, OggPage& page) {
  if (at + kHeaderSize > bytes.size() || !IsPageAt(bytes, at)) return false;
  const size_t uSegments = static_cast<uint8_t>(bytes[at + 26]);
  const size_t uBodyStart = at + kHeaderSize + uSegments;
  if (uBodyStart > bytes.size()) return false;
  size_t uBody = 0;
  for (size_t i = at + kHeaderSize; i < uBodyStart; ++i) uBody += static_cast<uint8_t>(bytes[i]);
  if (uBodyStart + uBody > bytes.size()) return false;
  page.m_uStart = at;
  page.m_uBodyStart = uBodyStart;
  page.m_uEnd = uBodyStart + uBody;
  page.m_bEndsStream = (static_cast<uint8_t>(bytes[at + 5]) & 0x04) != 0;
  return true;
}

} // namespace

std::vector<OggPage> ReadOggPages(const str& bytes) {
  std::vector<OggPage> vPages;
  OggPage page;
  for (size_t at = 0; ReadPage(bytes, at, page); at = page.m_uEnd) vPages.push_back(page);
  return vPages;
}

bool IsOggCutShort(const str& bytes, str& sReason) {
  if (!IsPageAt(bytes, 0)) return false;
  // Only the headers are read, page to page: a few hundred small reads for minutes of music, and nothing kept (a
  // music starts while the game plays).
  OggPage last;
  bool bAny = false;
  for (size_t at = 0; ReadPage(bytes, at, last); at = last.m_uEnd) bAny = true;
  // Whatever follows a page that ends the stream (padding, tags a tool appended) is not the sound's: the file is
  // whole, as players of it take it.
  if (bAny && last.m_bEndsStream) return false;
  const size_t uWhole = bAny ? last.m_uEnd : 0;
  if (uWhole < bytes.size()) {
    sReason = IsPageAt(bytes, uWhole) ? Format("the file is cut short inside its page at byte %zu", uWhole)
                                      : Format("the file is broken at byte %zu, where no page starts", uWhole);
    return true;
  }
  sReason = "the file is cut short: its last page does not end the stream";
  return true;
}

} // namespace lw
