#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObject.h"
#include "engine/core/HX2DSingleton.h"
#include "sdk/script/TLuaTable.h"
#include "support/EngineFixture.h"

class ObjectTest : public EngineTest {
 protected:
  std::unique_ptr<TLuaTable> Table(const str& luaConstructor) {
    Script()->DoLuaString("gT = " + luaConstructor);
    return std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gT"));
  }

  str SaveToText(HX2DObject& o, long writeLimit = -1) {
    HX2DFile f("user:object.sav");
    EXPECT_TRUE(f.Open(TFile::kWrite));
    TFile::SetWriteLimitForTests(writeLimit, "user:object.sav");
    lastSave = o.Save(&f);
    TFile::SetWriteLimitForTests(-1);
    f.Close();
    str s;
    TFile::ReadAll("user:object.sav", s);
    return s;
  }

  ErrorCodeID lastSave = 0;
};

TEST_F(ObjectTest, LoadFromLuaTruncatesIdsAndTakesDefaults) {
  struct Case {
    const char* table;
    const char* name;
    ObjectID id;
  } cases[] = {
      {"{ name = 'oak', id = 300.7 }", "oak", 300},
      {"{ id = -1 }", "Thing_3", 0xFFFF},
      {"{ id = 65536 }", "Thing_3", 0},
      {"{ id = 1e300 }", "Thing_3", 0xFFFF},  // clamps to INT_MAX, whose low bits are all ones
      {"{ id = 0/0 }", "Thing_3", 0x0503},  // not a number: absent
      {"{ id = -1/0 }", "Thing_3", 0x0503},
      {"{ name = 'x' }", "x", 0x0503},
      {"{ id = 'not a number' }", "Thing_3", 0x0503},
  };
  for (const Case& c : cases) {
    auto t = Table(c.table);
    ASSERT_TRUE(t) << c.table;
    HX2DObjectDesc desc;
    EXPECT_EQ(HX2DObject::LoadFromLua(t.get(), &desc, "Thing_3", 0x0503), 0);
    EXPECT_EQ(desc.m_sName, c.name) << c.table;
    EXPECT_EQ(desc.m_ObjectID, c.id) << c.table;
  }
}

TEST_F(ObjectTest, CreateRefusesAnEmptyNameOrAnInvalidId) {
  HX2DObject o;
  HX2DObjectDesc desc;
  EXPECT_EQ(o.Create(&desc), 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 19 ) : Object initialization failed.\n\"pDesc->m_sName != \"\"\""),
            str::npos);

  desc.m_sName = "Bramble";
  EXPECT_EQ(o.Create(&desc), 1);
  EXPECT_EQ(o.GetName(), "Bramble");  // the name stays copied
  EXPECT_NE(ReadLog().find("\"pDesc->m_ObjectID != INVALID_OBJECT_ID\""), str::npos);

  desc.m_ObjectID = 0x0502;
  EXPECT_EQ(o.Create(&desc), 0);
  EXPECT_EQ(o.GetID(), 0x0502);
  HX2DObjectDesc out;
  EXPECT_EQ(o.Description(&out), 0);
  EXPECT_EQ(out.m_sName, "Bramble");
  EXPECT_EQ(out.m_ObjectID, 0x0502);
  EXPECT_TRUE(o.HasName("Bramble"));
  EXPECT_FALSE(o.HasName("bramble"));
  EXPECT_FALSE(o.HasName("Bramble "));
}

namespace {

struct ThingData {
  int m_iSize = 0;
};
class ThingDesc : public HX2DObjectDesc, public ThingData {};
class BigThingDesc : public ThingDesc {};

// A class written as every object class is: its own description first.
class Thing : public HX2DObject, public ThingData {
 public:
  ErrorCodeID Create(const HX2DObjectDesc* pDesc) override {
    HX2D_CALL(HX2DObject::Create( pDesc ));
    HX2D_OWN_DESC(const ThingDesc, pThingDesc, pDesc);
    static_cast<ThingData&>(*this) = *pThingDesc;
    return 0;
  }
  ErrorCodeID Description(HX2DObjectDesc* pDesc) override {
    HX2D_OWN_DESC(ThingDesc, pThingDesc, pDesc);
    HX2D_CALL(HX2DObject::Description( pDesc ));
    static_cast<ThingData&>(*pThingDesc) = *this;
    return 0;
  }
};

} // namespace

// A Create or a Description handed another class's description refuses it as a new failure that names the failed
// check at the class's own line; its own description, or one deriving from it, is taken.
TEST_F(ObjectTest, CreateAndDescriptionTakeOnlyTheClassOwnDescription) {
  auto name = [](HX2DObjectDesc& d) {
    d.m_sName = "Thistle";
    d.m_ObjectID = 0x0504;
  };
  Thing thing;
  HX2DObjectDesc other;
  name(other);
  EXPECT_EQ(thing.Create(&other), 1);
  EXPECT_EQ(thing.Description(&other), 1);
  const str sLog = ReadLog();
  const str sRefusal = "ERROR ( ID : 17 ) : wrong type.\n\"pThingDesc != NULL\" at line ";
  size_t uAt = sLog.find(sRefusal);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(uAt, str::npos) << sLog;
    const str sWhere = sLog.substr(uAt, sLog.find('\n', uAt + sRefusal.size()) - uAt);
    EXPECT_NE(sWhere.find("ObjectTest.cpp\""), str::npos) << sWhere;
    uAt = sLog.find(sRefusal, uAt + 1);
  }

  BigThingDesc desc;
  name(desc);
  desc.m_iSize = 3;
  ASSERT_EQ(thing.Create(&desc), 0) << ReadLog();
  EXPECT_EQ(thing.m_iSize, 3);
  ThingDesc out;
  ASSERT_EQ(thing.Description(&out), 0);
  EXPECT_EQ(out.m_sName, "Thistle");
  EXPECT_EQ(out.m_iSize, 3);
}

TEST_F(ObjectTest, SaveWritesTheNameLine) {
  HX2DObject o;
  HX2DObjectDesc desc;
  desc.m_sName = "Great Oak";
  desc.m_ObjectID = 7;
  ASSERT_EQ(o.Create(&desc), 0);
  EXPECT_EQ(SaveToText(o), "name = \"Great Oak\",\n");
  EXPECT_EQ(lastSave, 0);
}

TEST_F(ObjectTest, SavedNamesWithQuotesReadBackAsThemselves) {
  HX2DObject o;
  HX2DObjectDesc desc;
  desc.m_sName = "say \"hi\" \\ then\nbreak";
  desc.m_ObjectID = 7;
  ASSERT_EQ(o.Create(&desc), 0);
  str text = SaveToText(o);
  ASSERT_TRUE(Script()->DoLuaString("gSaved = {" + text + "}"));
  auto t = std::unique_ptr<TLuaTable>(Script()->GetGlobalTable("gSaved"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetString("name", ""), desc.m_sName);
}

TEST_F(ObjectTest, ShortWriteIsErrorSixteen) {
  HX2DObject o;
  HX2DObjectDesc desc;
  desc.m_sName = "Mill";
  desc.m_ObjectID = 9;
  ASSERT_EQ(o.Create(&desc), 0);
  SaveToText(o, 4);
  EXPECT_EQ(lastSave, 1);
  EXPECT_NE(ReadLog().find("ERROR ( ID : 16 ) : the informations to write in a file haven't been written correctly.\n"
                           "\"pFile->Write( sSave.c_str(), sSave.length() ) == static_cast< long >( sSave.length() )\""),
            str::npos);
}

TEST(SaveTextTest, LinesAndBooleans) {
  EXPECT_EQ(BoolToString(true), "true");
  EXPECT_EQ(BoolToString(false), "false");
  EXPECT_EQ(SavedLine("speed", 1.5f), "speed = 1.500000,\n");
  EXPECT_EQ(SavedLine("count", 3), "count = 3,\n");
  EXPECT_EQ(SavedLine("anim", static_cast<int64_t>(1) << 40), "anim = 1099511627776,\n");
  EXPECT_EQ(SavedLine("visible", true), "visible = true,\n");
  EXPECT_EQ(SavedLine("file", str("sounds/music1.ogg")), "file = \"sounds/music1.ogg\",\n");
}

namespace {

// What the C library's "%f" writes: the save format's numbers are defined by it.
str PrintfFixed(double value) {
  char acText[400];
  std::snprintf(acText, sizeof(acText), "%f", value);
  return acText;
}

// What the save writes for a value, on its own.
template <class T>
str SaveText(T value) {
  str s;
  HX2DAppendSaveValue(s, value);
  return s;
}

} // namespace

// Every number is written as "%f" writes it, rounding included: the values where the six decimals are hardest to
// get right (exact halves of the last decimal, values just either side of one, carries into the whole part, the
// smallest and largest magnitudes, negative zero), then a sweep of floats and doubles drawn over every exponent.
TEST(SaveTextTest, NumbersAreWrittenAsPrintfFixedWritesThem) {
  const double kCases[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 0.1, 0.2, 0.3, 2.675, 1e-7, 4e-7, 5e-7, 6e-7, 4.9999999e-7, 5.0000001e-7,
      0.0000015, 0.0000025, 0.9999995, 0.99999949999, 0.99999950001, 9.9999995, 999999.9999995,
      1.0 / 128, 3.0 / 128, 5.0 / 128, 1.0 / 64, 0.0078125, 0.0234375, -0.0078125, 1.0 / 1024, 1.0 / 2048,
      123456.789, -98765.4321, 4294967296.5, 9007199254740991.0, 9007199254740993.0, 4503599627370495.5,
      9223372036854775807.0, 9223372036854775808.0, 18446744073709551616.0, 1e300, -1e300,
      std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(), DBL_MIN, DBL_MAX,
      -DBL_MAX, static_cast<double>(FLT_MAX), static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MIN),
      static_cast<double>(std::numeric_limits<float>::denorm_min()),
  };
  for (double d : kCases) {
    EXPECT_EQ(SaveText(d), PrintfFixed(d)) << "double " << d;
    const float f = static_cast<float>(d);  // beyond the float range an infinity, which has a rule of its own
    if (std::isfinite(f)) {
      EXPECT_EQ(SaveText(f), PrintfFixed(static_cast<double>(f))) << "float " << f;
    }
  }
  // The halves of a last decimal that a binary number holds exactly, the odd multiples of 1/128 (0.0078125...),
  // each beside its neighbours a few millionths away.
  for (int i = -300; i <= 300; ++i) {
    const double d = i / 128.0 + 0.5 / 1000000 * (i % 3);
    EXPECT_EQ(SaveText(d), PrintfFixed(d)) << d;
    EXPECT_EQ(SaveText(static_cast<float>(d)), PrintfFixed(static_cast<double>(static_cast<float>(d)))) << d;
  }
  std::mt19937_64 random(20261216);
  int iFloatMismatches = 0;
  int iDoubleMismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    const uint64_t uBits = random();
    float f;
    const uint32_t uFloatBits = static_cast<uint32_t>(uBits);
    std::memcpy(&f, &uFloatBits, sizeof(f));
    if (std::isfinite(f) && SaveText(f) != PrintfFixed(static_cast<double>(f)) && ++iFloatMismatches < 5) {
      ADD_FAILURE() << "float bits " << uFloatBits << ": " << SaveText(f) << " against "
                    << PrintfFixed(static_cast<double>(f));
    }
    // Doubles over the magnitudes a save meets and past them, both signs.
    const double d = std::ldexp(static_cast<double>(uBits >> 11), static_cast<int>(uBits % 140) - 120) *
                     ((uBits & 1024) != 0 ? -1.0 : 1.0);
    if (SaveText(d) != PrintfFixed(d) && ++iDoubleMismatches < 5) {
      ADD_FAILURE() << "double " << d << ": " << SaveText(d) << " against " << PrintfFixed(d);
    }
  }
  EXPECT_EQ(iFloatMismatches, 0);
  EXPECT_EQ(iDoubleMismatches, 0);
}

namespace {
struct Counter : HX2DSingleton<Counter> {
  int m_iValue = 0;
};
} // namespace

TEST(SingletonTest, CreateGetDestroy) {
  EXPECT_EQ(Counter::GetInstance(), nullptr);
  Counter* p = Counter::CreateInstance();
  EXPECT_EQ(Counter::GetInstance(), p);
  EXPECT_TRUE(Counter::IsCreated());
  Counter::DestroyInstance();
  EXPECT_EQ(Counter::GetInstance(), nullptr);
}

// A second instance made over a live one used to replace it silently, leaking the first and leaving every pointer
// to it stale: now the live one stays, the call answers null and the report names the class.
TEST_F(ObjectTest, SingletonRefusesASecondInstanceWhileOneLives) {
  Counter* pFirst = Counter::CreateInstance();
  ASSERT_NE(pFirst, nullptr);
  pFirst->m_iValue = 7;
  EXPECT_EQ(Counter::CreateInstance(), nullptr);
  EXPECT_EQ(Counter::GetInstance(), pFirst);
  EXPECT_EQ(Counter::GetInstance()->m_iValue, 7);
  const str sLog = ReadLog();
  EXPECT_NE(sLog.find("ERROR ( ID : 13 )"), str::npos) << sLog;
  EXPECT_NE(sLog.find("HX2DSingleton<{anonymous}::Counter>::s_pInstance == nullptr"), str::npos) << sLog;
  EXPECT_EQ(QueuedBoxes(), 1);
  EXPECT_TRUE(HX2DErrorCodeManager::GetInstance()->IsErrorReported());
  // Once the owner lets it go, the next one is made as usual.
  Counter::DestroyInstance();
  Counter* pSecond = Counter::CreateInstance();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->m_iValue, 0);
  Counter::DestroyInstance();
}
