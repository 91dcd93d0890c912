/*
 * Checks how a table of HX2DField rows moves a record's members from a Lua table and back into
 * saved text. Loading goes from a Lua expression through a global table into a record; saving goes
 * into a file that is read back and compared byte for byte. Two tables serve the tests: one covers
 * the kinds of field with their defaults and flags, the other doubles and access to a member
 * through its row. Saved text must also run as Lua, since it is meant to be loaded again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/HX2DField.h"
#include "engine/core/HX2DFile.h"
#include "sdk/script/TLuaTable.h"
#include "support/EngineFixture.h"

namespace {

// Sixteen unsigned bits, so a loaded -1 wraps to 0xFFFF. Values outside the named ones are kept as
// they are.
enum class Mood : uint16_t { CALM = 0, CROSS = 7 };

// One member of every kind a field can be, with record defaults unlike the tables' defaults.
struct SampleData {
  bool m_bAwake = false;
  int m_iCount = 3;
  int64_t m_lAnim = 5;
  float m_fSpeed = 1.5f;
  float m_fSpeedLeft = -1.f;
  ObjectID m_Link = INVALID_OBJECT_ID;
  Mood m_eMood = Mood::CALM;
  str m_sText = "record";
  TVec2 m_vAt{4.f, 5.f};
  int m_iComputed = 0;
};

// Rows are read from top to bottom, which matters for speed_left: its default is the speed member,
// already loaded by then. A row without a default leaves the record's own value when the key is
// absent. One test reaches atX by its index, 8, so a row added before it shifts that.
const HX2DField<SampleData> kSampleFields[] = {
    {"awake", &SampleData::m_bAwake, true, HX2DFieldFlags::NO_BLANKS},
    {"count", &SampleData::m_iCount},  // default: the description's value
    {"anim", &SampleData::m_lAnim, 0},
    {"speed", &SampleData::m_fSpeed, 2.f},
    {"speed_left", &SampleData::m_fSpeedLeft, &SampleData::m_fSpeed},  // default: the speed just read
    {"link", &SampleData::m_Link, HX2DFieldFlags::LOAD_ONLY},
    {"mood", &SampleData::m_eMood, Mood::CROSS},
    {"text", &SampleData::m_sText, ""},
    {"atX", &SampleData::m_vAt, HX2DAxis::X},
    {"atY", &SampleData::m_vAt, HX2DAxis::Y},
    {"computed", &SampleData::m_iComputed, HX2DFieldFlags::SAVE_ONLY},
};

} // namespace

class FieldTest : public EngineTest {
 protected:
  // The argument is any Lua expression that gives a table. Each call fills a fresh record, so a
  // value left from the record's defaults can be told from one the field table supplied.
  SampleData Load(const str& sTable) {
    Script()->DoLuaString("gT = " + sTable);
    std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gT"));
    SampleData data;
    HX2DLoadFields(pTable.get(), data, kSampleFields);
    return data;
  }

  // The lines written by fnSave into a file of their own; *pResult gets its result.
  template <class F>
  str Saved(F fnSave, ErrorCodeID* pResult, long writeLimit = -1) {
    HX2DFile file("user:fields.sav");
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(file.Open(TFile::kWrite));
    TFile::SetWriteLimitForTests(writeLimit, "user:fields.sav");
    *pResult = fnSave(&file);
    // The write limit is static, so it is lifted here and later files are written in full.
    TFile::SetWriteLimitForTests(-1);
    file.Close();
    str sText;
    TFile::ReadAll("user:fields.sav", sText);
    return sText;
  }
};

TEST_F(FieldTest, EachKindReadsByItsRuleAndAbsentOrNonFiniteValuesTakeTheDefault) {
  SampleData empty = Load("{}");
  EXPECT_TRUE(empty.m_bAwake);
  EXPECT_EQ(empty.m_iCount, 3);
  EXPECT_EQ(empty.m_lAnim, 0);
  EXPECT_EQ(empty.m_fSpeed, 2.f);
  // 2 and not 1.5: the default is taken from the speed after it got its own default, not from the
  // record as it was.
  EXPECT_EQ(empty.m_fSpeedLeft, 2.f);
  EXPECT_EQ(empty.m_Link, INVALID_OBJECT_ID);
  EXPECT_EQ(empty.m_eMood, Mood::CROSS);
  EXPECT_EQ(empty.m_sText, "");
  EXPECT_EQ(empty.m_vAt, TVec2(4.f, 5.f));
  EXPECT_EQ(empty.m_iComputed, 0);  // saved only: never read

  SampleData full = Load("{ awake = false, count = -7.9, anim = 1099511627776, speed = 0.25, speed_left = 0.125, "
                         "link = 65537, mood = -1, text = 'a\"b', atX = -3.5, atY = 1e300, computed = 9 }");
  EXPECT_FALSE(full.m_bAwake);
  // The fraction is dropped towards zero; rounding down would give -8.
  EXPECT_EQ(full.m_iCount, -7);
  // Two to the power of 40 does not fit in 32 bits, so a narrower step on the way would lose it.
  EXPECT_EQ(full.m_lAnim, int64_t(1) << 40);
  EXPECT_EQ(full.m_fSpeed, 0.25f);
  EXPECT_EQ(full.m_fSpeedLeft, 0.125f);
  // An id keeps the low 16 bits: 65537 is 65536 + 1, which leaves 1.
  EXPECT_EQ(full.m_Link, 1);
  EXPECT_EQ(full.m_eMood, static_cast<Mood>(0xFFFF));
  EXPECT_EQ(full.m_sText, "a\"b");
  EXPECT_EQ(full.m_vAt, TVec2(-3.5f, kWorldLimit));  // a place: within the world
  EXPECT_EQ(full.m_iComputed, 0);

  // Every number that is not finite, and every value of another type, reads as absent.
  for (const char* sValue : {"0/0", "1/0", "-1/0", "'fast'", "{}"}) {
    const str v = sValue;
    SampleData odd = Load("{ awake = 1, count = " + v + ", anim = " + v + ", speed = " + v + ", speed_left = " + v +
                          ", link = " + v + ", mood = " + v + ", atX = " + v + ", atY = " + v + " }");
    EXPECT_TRUE(odd.m_bAwake) << v;  // only a Lua boolean is a boolean
    EXPECT_EQ(odd.m_iCount, 3) << v;
    EXPECT_EQ(odd.m_lAnim, 0) << v;
    EXPECT_EQ(odd.m_fSpeed, 2.f) << v;
    EXPECT_EQ(odd.m_fSpeedLeft, 2.f) << v;
    EXPECT_EQ(odd.m_Link, INVALID_OBJECT_ID) << v;
    EXPECT_EQ(odd.m_eMood, Mood::CROSS) << v;
    EXPECT_EQ(odd.m_vAt, TVec2(4.f, 5.f)) << v;
  }
  // Values of the wrong type or out of range are replaced silently, without a line in the log.
  EXPECT_EQ(ReadLog(), "");
}

TEST_F(FieldTest, SaveWritesOneLinePerSavedFieldInTableOrderOrInTheOrderGiven) {
  SampleData data;
  data.m_lAnim = -(int64_t(1) << 40);
  data.m_eMood = Mood::CROSS;
  data.m_sText = "line\nbreak";
  data.m_iComputed = 12;
  // Starts as a failure, so the 0 expected below must come from the save itself.
  ErrorCodeID result = 1;
  // The link is missing from the text because it is only loaded, while computed appears though it
  // is never read. NO_BLANKS gives awake its line without blanks around the equals sign, and the
  // line break in the text is escaped to keep one field on one line.
  EXPECT_EQ(Saved([&](HX2DFile* f) { return HX2DSaveFields(f, data, kSampleFields); }, &result),
            "awake=false,\n"
            "count = 3,\n"
            "anim = -1099511627776,\n"
            "speed = 1.500000,\n"
            "speed_left = -1.000000,\n"
            "mood = 7,\n"
            "text = \"line\\nbreak\",\n"
            "atX = 4.000000,\n"
            "atY = 5.000000,\n"
            "computed = 12,\n");
  EXPECT_EQ(result, 0);

  // A key list writes exactly those lines, in its order, whatever the flags.
  EXPECT_EQ(Saved([&](HX2DFile* f) { return HX2DSaveFields(f, data, kSampleFields, {"atY", "link", "awake"}); },
                  &result),
            "atY = 5.000000,\nlink = 65535,\nawake=false,\n");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadLog(), "");

  // A key the table does not state is ERROR_KEY_MISSING, naming the key, and ends the save there.
  EXPECT_EQ(Saved([&](HX2DFile* f) { return HX2DSaveFields(f, data, kSampleFields, {"count", "colour", "awake"}); },
                  &result),
            "count = 3,\n");
  // The keys before the unknown one are already in the file and stay there; awake, after it, is
  // not written.
  EXPECT_EQ(result, 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 8 ) : a key is missing in a map.\n\"the field table states no key colour\""),
            str::npos)
      << ReadLog();
}

TEST_F(FieldTest, ALoadedKeyListReadsOnlyThoseKeys) {
  Script()->DoLuaString("gT = { count = 10, speed = 4, speed_left = 1 }");
  std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gT"));
  SampleData data;
  // The list names speed_left before speed's own row could matter: speed is skipped entirely, so
  // it keeps the record's 1.5 and gets neither the 4 in the Lua table nor the default of 2.
  HX2DLoadFields(pTable.get(), data, kSampleFields, {"speed_left", "count"});
  EXPECT_EQ(data.m_iCount, 10);
  EXPECT_EQ(data.m_fSpeed, 1.5f);  // not read
  EXPECT_EQ(data.m_fSpeedLeft, 1.f);
  // A key left out of the list does not get its default either, which would be true here.
  EXPECT_FALSE(data.m_bAwake);
}

TEST_F(FieldTest, NonFiniteFloatsAreNeverWritten) {
  SampleData data;
  ErrorCodeID result = 1;
  // Not-a-number is saved as zero, and an infinity as the largest finite float of the same sign.
  // Lua would read a bare "nan" or "inf" as an unset global, and fail on a minus before it.
  struct Case {
    float fValue;
    const char* sLine;
  } cases[] = {
      {NAN, "speed = 0.000000,\n"},
      {-NAN, "speed = 0.000000,\n"},
      {INFINITY, "speed = 340282346638528859811704183484516925440.000000,\n"},
      {-INFINITY, "speed = -340282346638528859811704183484516925440.000000,\n"},
  };
  for (const Case& c : cases) {
    data.m_fSpeed = c.fValue;
    data.m_vAt.x = c.fValue;
    str sText = Saved([&](HX2DFile* f) { return HX2DSaveFields(f, data, kSampleFields, {"speed", "atX"}); }, &result);
    // Skipping 5 characters drops the word "speed", so the same expected value serves for atX:
    // "speed = 0.000000," is followed by "atX = 0.000000,".
    EXPECT_EQ(sText, str(c.sLine) + "atX" + (c.sLine + 5)) << c.fValue;
    EXPECT_EQ(SavedLine("speed", c.fValue), c.sLine);
    // And what is written runs.
    EXPECT_TRUE(Script()->DoLuaString("gSaved = {" + sText + "}")) << sText;
  }
}

TEST_F(FieldTest, DoublesKeepTheirPrecisionAndAreNeverWrittenNonFinite) {
  // As a float this would become 123456792.
  EXPECT_EQ(SavedLine("faerie", 123456789.25), "faerie = 123456789.250000,\n");  // beyond a float's digits
  EXPECT_EQ(SavedLine("faerie", static_cast<double>(NAN)), "faerie = 0.000000,\n");
  str sLine = SavedLine("faerie", -static_cast<double>(INFINITY));
  EXPECT_TRUE(Script()->DoLuaString("gSaved = {" + sLine + "}")) << sLine;
  // Minus infinity must come out as a finite double near the lowest one, about -1.8e308, and not
  // as the lowest float, about -3.4e38.
  EXPECT_TRUE(Script()->DoLuaString("gHuge = gSaved.faerie < -1e308 and 1 or 0"));
  EXPECT_EQ(Script()->GetGlobalNumber("gHuge", -1), 1);
}

namespace {

// A record whose fields are also set one at a time, through the member a field stands for.
struct TimedData {
  // These defaults differ from the ones in kTimedFields, so a default that was applied shows.
  double m_dWait = 0.0;
  float m_fRate = 0.f;
  str m_sName;
};

const HX2DField<TimedData> kTimedFields[] = {
    {"wait", &TimedData::m_dWait, -1.0},
    {"rate", &TimedData::m_fRate, 1.f},
    {"name", &TimedData::m_sName, ""},
};

} // namespace

TEST_F(FieldTest, ADoubleFieldReadsAndSavesBeyondAFloatsPrecision) {
  Script()->DoLuaString("gT = { wait = 123456789.25 }");
  std::unique_ptr<TLuaTable> pTable(Script()->GetGlobalTable("gT"));
  TimedData data;
  HX2DLoadFields(pTable.get(), data, kTimedFields);
  EXPECT_EQ(data.m_dWait, 123456789.25);
  EXPECT_EQ(kTimedFields[0].SaveLine(data), "wait = 123456789.250000,\n");
  for (const char* sValue : {"0/0", "1/0", "'long'"}) {
    Script()->DoLuaString(str("gT = { wait = ") + sValue + " }");
    // The global now names a new table, so the pointer has to be fetched again; reset frees the
    // one before.
    pTable.reset(Script()->GetGlobalTable("gT"));
    HX2DLoadFields(pTable.get(), data, kTimedFields);
    // The record is not renewed between loads: it still held 123456789.25 before the first of
    // these, so an unusable value overwrites the member with the default instead of leaving it.
    EXPECT_EQ(data.m_dWait, -1.0) << sValue;
  }
}

// Member gives a pointer into the record it is passed, or null when the type asked for is not
// exactly the member's: float and double are not converted into each other.
TEST_F(FieldTest, AMemberIsReachedOnlyAsItsOwnType) {
  TimedData data;
  ASSERT_NE(kTimedFields[0].Member<double>(data), nullptr);
  *kTimedFields[0].Member<double>(data) = 2.5;
  EXPECT_EQ(data.m_dWait, 2.5);
  EXPECT_EQ(kTimedFields[1].Member<float>(data), &data.m_fRate);
  EXPECT_EQ(kTimedFields[2].Member<str>(data), &data.m_sName);
  EXPECT_EQ(kTimedFields[0].Member<float>(data), nullptr);
  EXPECT_EQ(kTimedFields[1].Member<double>(data), nullptr);
  EXPECT_EQ(kTimedFields[2].Member<bool>(data), nullptr);
  const TimedData& constData = data;
  EXPECT_EQ(*kTimedFields[0].Member<double>(constData), 2.5);
  SampleData sample;
  // Row 8 is atX. Its member is the whole TVec2, so asking for a float gives null although the
  // coordinate is one.
  EXPECT_EQ(kSampleFields[8].Member<float>(sample), nullptr);  // a coordinate is no member of its own
}
