#ifndef SDK_SOUND_OGGPAGES_H
#define SDK_SOUND_OGGPAGES_H

#include <cstddef>
#include <vector>

#include "sdk/core/Types.h"

namespace lw {

// Where each page of an Ogg file lies, read from the page headers alone (the pages' contents are the decoder's
// business).
struct OggPage {
  size_t m_uStart = 0;
  size_t m_uEnd = 0;        // one past its last byte
  size_t m_uBodyStart = 0;  // its first byte after the header and the segment table
  bool m_bEndsStream = false;
};

// The pages of an Ogg file, in order, as far as they can be read; stops at the first place where no whole page
// lies (the file's end included).
std::vector<OggPage> ReadOggPages(const str& bytes);

// Whether an Ogg file is cut short or broken between its pages: true with the reason when its pages do not run
// whole to a last page that ends the stream. Such a file decodes without an error as far as it goes, then plays
// as if it had ended there. False for a whole Ogg file and for any other kind of file.
bool IsOggCutShort(const str& bytes, str& sReason);

} // namespace lw

#endif // SDK_SOUND_OGGPAGES_H
