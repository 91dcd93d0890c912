#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <random>
#include <sstream>

#include "sdk/core/Types.h"

namespace {

// What StrToFloat has always answered: the leading number a stream in the classic locale reads, 0 when none.
float StreamReading(const str& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  float f = 0.f;
  in >> std::ws;
  if (!(in >> f)) return 0.f;
  return f;
}

uint32_t Bits(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

} // namespace

// StrToFloat reads numbers without a stream (frame files give thousands): it answers what the stream reads, to
// the bit, for numbers, their neighbours that are no numbers, and texts made of their pieces at random.
TEST(TypesTest, StrToFloatReadsWhatAClassicStreamReads) {
  const char* const cases[] = {
      "", " ", "\t\n\v\f\r", "0", "-0", "+0", "000", "-000.000", "007", "42", "  42", "\t-3.25", "+1.5", "12px",
      "1.2.3", "1e3", "1E-2", "1e+2", "2.5e", "1e+", "1e-", "e5", ".5", "5.", ".", "-", "+", "+-1", "--1", "-.5e1",
      "0.e1", "1e2e3", "1e2.5", "0x1A", "0x", "inf", "-inf", "nan", "infinity", "1e38", "3.4028235e38",
      "3.4028236e38", "1e39", "-1e999", "1e-38", "1.4e-45", "1e-46", "1e-999", "1,5", "1 5", "0.1", "0.3",
      "16777217", "123456789012345678901234567890", "-0.000000000000000000000000000000000000000000001",
      "1234567890123456789012345678901234567890123456789012345678901234567890",
      "0.000000000000000000000000000000000000000000000000000000000000000000000000000000123",
      // Where a stream and a plain conversion part: a sign and a blank, a second sign, words, an exponent that
      // does not end, a number too small for a float kept with its sign, one too large given up on either side.
      "- 1", "+ 1", "-+1", "+inf", "-nan", "+nan", "Infinity", "1.5E+", "1.5e-x", "-1e-46", "-7e-46", "-1e-99999",
      "1e-99999", "-1e99999", "-3.4028236e38", "1e0000000000000000000002", "-1E-00000000000000000000050",
  };
  for (const char* sCase : cases) {
    EXPECT_EQ(Bits(lw::StrToFloat(sCase)), Bits(StreamReading(sCase))) << '"' << sCase << '"';
  }
  const char kPieces[] = " \t+-.eE0123456789x,a";
  std::mt19937 random(20261215);
  for (int i = 0; i < 20000; ++i) {
    str s;
    for (size_t n = random() % 12; n > 0; --n) s += kPieces[random() % (sizeof kPieces - 1)];
    ASSERT_EQ(Bits(lw::StrToFloat(s)), Bits(StreamReading(s))) << '"' << s << '"';
  }
}

