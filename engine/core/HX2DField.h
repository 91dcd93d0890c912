#ifndef ENGINE_CORE_HX2DFIELD_H
#define ENGINE_CORE_HX2DFIELD_H

// The fields an object class loads from its Lua description and writes into a save, stated once per class in a
// static table of HX2DField entries over a plain struct of members (the class's data struct: the object and its
// description both derive from it, so Create and Description copy it whole). Each entry gives the Lua key, the
// member, the default and how the field is saved; the member's type gives the read rule and the save format:
//
//   member type       read                                                   saved as
//   bool              a Lua boolean only                                     true / false
//   int               a number, truncated toward zero into the int range    %d
//   int64_t           a number, truncated toward zero into the int64 range  %lld
//   float             a number, finite ones beyond the float range clamped  %f (a non-finite value never written)
//   double            a number                                               %f (a non-finite value never written)
//   uint16_t (ids)    a number, truncated into the int range, low 16 bits   %d
//   enum              as its underlying type (16-bit: the low 16 bits)       %d
//   str               a string (a number gives its text)                     a Lua string literal
//   TVec2 + axis      one coordinate, as float, within the world's range     %f
//                     (kWorldLimit: every vector field is a place or an offset in the world)
//
// A number that is not finite (NaN, an infinity) counts as absent: the field takes its default. The default is
// the description's current value, unless the entry gives a constant or another member of the same struct (read
// earlier in the table, as in "timeleft defaults to the length just read").
//
//   const HX2DField<HX2DTimerData> kTimerFields[] = {
//       {"paused", &HX2DTimerData::m_bPaused, true, HX2DFieldFlags::NO_BLANKS},
//       {"length", &HX2DTimerData::m_fLength, 0.f},
//       {"timeleft", &HX2DTimerData::m_fTimeLeft, &HX2DTimerData::m_fLength},
//       {"callback_end", &HX2DTimerData::m_sEndCallback, ""},
//   };
//   HX2DLoadFields(pTable, *pDesc, kTimerFields);        // in LoadFromLua, after the base class's loader
//   return HX2DSaveFields(pFile, *this, kTimerFields);   // in Save, after HX2D_CALL(Base::Save( pFile ))
//
// The table's order is the read order and the save order. Where a class reads or saves in another order, or
// interleaves lines of its own (a value computed at save time, a check with its own error), it passes the keys
// to walk, in order, and writes the rest itself beside the table.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "engine/core/HX2DObject.h"

enum class HX2DFieldFlags : uint8_t {
  NONE = 0,
  LOAD_ONLY = 1,  // read from descriptions, never saved (an id: the registry hands one out again)
  SAVE_ONLY = 2,  // written into saves, not read by this class's loader
  NO_BLANKS = 4,  // saved as key=value, without the blanks around the equals sign
};
inline constexpr HX2DFieldFlags operator|(HX2DFieldFlags a, HX2DFieldFlags b) {
  return static_cast<HX2DFieldFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
inline constexpr bool operator&(HX2DFieldFlags a, HX2DFieldFlags b) {
  return (static_cast<uint8_t>(a) & static_cast<uint8_t>(b)) != 0;
}

// Which coordinate of a TVec2 member a field is.
enum class HX2DAxis : uint8_t { X, Y };

namespace hx2d_field_detail {

template <class T>
struct Identity {
  typedef T type;
};
// Keeps a parameter out of template deduction, so that the member pointer alone decides the types.
template <class T>
using NoDeduce = typename Identity<T>::type;

// A constant default, whatever the member's type.
struct Constant {
  double dNumber = 0.0;
  const char* sText = "";
};

// The read rules: the value under the key, or def when the key is absent, holds another type, or holds a
// number that is not finite.
bool ReadBool(const TLuaTable* pTable, const char* sKey, bool def);
int ReadInt(const TLuaTable* pTable, const char* sKey, int def);
int64_t ReadInt64(const TLuaTable* pTable, const char* sKey, int64_t def);
float ReadFloat(const TLuaTable* pTable, const char* sKey, float def);
double ReadDouble(const TLuaTable* pTable, const char* sKey, double def);
uint16_t ReadWrap16(const TLuaTable* pTable, const char* sKey, uint16_t def);
str ReadStr(const TLuaTable* pTable, const char* sKey, const str& def);

// The start of one save line, "key = " or "key=", and its end, appended to out: the value goes between.
void AppendKey(str& out, const char* sKey, HX2DFieldFlags eFlags);
inline void AppendLineEnd(str& out) { out.append(",\n", 2); }
// A whole line, key, equals sign, value and end, appended at once.
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, bool value);
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, int value);
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, int64_t value);
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, float value);
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, double value);
void AppendLine(str& out, const char* sKey, HX2DFieldFlags eFlags, const str& value);


// ERROR_KEY_MISSING for a key list naming a field the table does not have.
void ReportUnknownKey(const char* sKey);

// What each member type is read with and saved as; only these types can be fields.
template <class T, class = void>
struct Rule;

template <>
struct Rule<bool> {
  typedef bool ConstantType;
  static Constant Store(bool b) { return {b ? 1.0 : 0.0, ""}; }
  static bool Restore(const Constant& c) { return c.dNumber != 0.0; }
  static bool Read(const TLuaTable* t, const char* k, bool def) { return ReadBool(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, bool b) { AppendLine(out, k, f, b); }
};

template <>
struct Rule<int> {
  typedef int ConstantType;
  static Constant Store(int i) { return {static_cast<double>(i), ""}; }
  static int Restore(const Constant& c) { return static_cast<int>(c.dNumber); }
  static int Read(const TLuaTable* t, const char* k, int def) { return ReadInt(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, int i) { AppendLine(out, k, f, i); }
};

template <>
struct Rule<int64_t> {
  typedef int64_t ConstantType;
  static Constant Store(int64_t i) { return {static_cast<double>(i), ""}; }
  static int64_t Restore(const Constant& c) { return static_cast<int64_t>(c.dNumber); }
  static int64_t Read(const TLuaTable* t, const char* k, int64_t def) { return ReadInt64(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, int64_t i) { AppendLine(out, k, f, i); }
};

template <>
struct Rule<float> {
  typedef float ConstantType;
  static Constant Store(float f) { return {static_cast<double>(f), ""}; }
  static float Restore(const Constant& c) { return static_cast<float>(c.dNumber); }
  static float Read(const TLuaTable* t, const char* k, float def) { return ReadFloat(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags e, float f) { AppendLine(out, k, e, f); }
};

template <>
struct Rule<double> {
  typedef double ConstantType;
  static Constant Store(double d) { return {d, ""}; }
  static double Restore(const Constant& c) { return c.dNumber; }
  static double Read(const TLuaTable* t, const char* k, double def) { return ReadDouble(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, double d) { AppendLine(out, k, f, d); }
};

template <>
struct Rule<uint16_t> {
  typedef uint16_t ConstantType;
  static Constant Store(uint16_t u) { return {static_cast<double>(u), ""}; }
  static uint16_t Restore(const Constant& c) { return static_cast<uint16_t>(c.dNumber); }
  static uint16_t Read(const TLuaTable* t, const char* k, uint16_t def) { return ReadWrap16(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, uint16_t u) {
    AppendLine(out, k, f, static_cast<int>(u));
  }
};

template <>
struct Rule<str> {
  typedef const char* ConstantType;  // a literal: the table outlives nothing it points to
  static Constant Store(const char* s) { return {0.0, s ? s : ""}; }
  static str Restore(const Constant& c) { return c.sText; }
  static str Read(const TLuaTable* t, const char* k, const str& def) { return ReadStr(t, k, def); }
  static void Line(str& out, const char* k, HX2DFieldFlags f, const str& s) { AppendLine(out, k, f, s); }
};

// An enumeration reads and saves as its underlying type.
template <class E>
struct Rule<E, std::enable_if_t<std::is_enum_v<E>>> {
  typedef std::underlying_type_t<E> Underlying;
  typedef Rule<std::conditional_t<sizeof(Underlying) == 2, uint16_t, int>> Base;
  static_assert(sizeof(Underlying) == 2 || std::is_same_v<Underlying, int>,
                "enumeration fields are 16-bit (saved ids and states) or int");
  typedef E ConstantType;
  static Constant Store(E e) { return {static_cast<double>(static_cast<Underlying>(e)), ""}; }
  static E Restore(const Constant& c) { return static_cast<E>(Base::Restore(c)); }
  static E Read(const TLuaTable* t, const char* k, E def) {
    return static_cast<E>(Base::Read(t, k, static_cast<typename Base::ConstantType>(def)));
  }
  static void Line(str& out, const char* k, HX2DFieldFlags f, E e) {
    Base::Line(out, k, f, static_cast<typename Base::ConstantType>(e));
  }
};

// Room for a pointer to a data member (one word in the ABIs we build for).
struct MemberBytes {
  alignas(void*) unsigned char bytes[sizeof(void*)];
};

} // namespace hx2d_field_detail

// One loaded and saved field of the data struct S: see the top of this file.
template <class S>
class HX2DField {
 public:
  // Default: the description's current value.
  template <class M, class = typename hx2d_field_detail::Rule<M>::ConstantType>
  HX2DField(const char* sKey, M S::*pMember, HX2DFieldFlags eFlags = HX2DFieldFlags::NONE)
      : m_sKey(sKey), m_eFlags(eFlags) {
    Bind(pMember);
  }
  // Default: a constant.
  template <class M>
  HX2DField(const char* sKey, M S::*pMember,
            hx2d_field_detail::NoDeduce<typename hx2d_field_detail::Rule<M>::ConstantType> def,
            HX2DFieldFlags eFlags = HX2DFieldFlags::NONE)
      : m_sKey(sKey), m_eFlags(eFlags), m_eDefault(Default::CONSTANT),
        m_Constant(hx2d_field_detail::Rule<M>::Store(def)) {
    Bind(pMember);
  }
  // Default: another member's value, as read so far.
  template <class M, class = typename hx2d_field_detail::Rule<M>::ConstantType>
  HX2DField(const char* sKey, M S::*pMember, M S::*pDefaultMember, HX2DFieldFlags eFlags = HX2DFieldFlags::NONE)
      : m_sKey(sKey), m_eFlags(eFlags), m_eDefault(Default::MEMBER) {
    Bind(pMember);
    Store(m_DefaultMember, pDefaultMember);
  }
  // One coordinate of a vector; default: the description's current value.
  HX2DField(const char* sKey, TVec2 S::*pMember, HX2DAxis eAxis, HX2DFieldFlags eFlags = HX2DFieldFlags::NONE)
      : m_sKey(sKey), m_eFlags(eFlags), m_eAxis(eAxis) {
    Store(m_Member, pMember);
    m_pfnLoad = &LoadCoordinate;
    m_pfnLine = &CoordinateLine;
  }

  const char* GetKey() const { return m_sKey; }
  bool IsLoaded() const { return !(m_eFlags & HX2DFieldFlags::SAVE_ONLY); }
  bool IsSaved() const { return !(m_eFlags & HX2DFieldFlags::LOAD_ONLY); }

  // Reads the key from the table into the member.
  void Load(const TLuaTable* pTable, S& data) const { m_pfnLoad(*this, pTable, data); }
  // The member's save line.
  str SaveLine(const S& data) const {
    str s;
    m_pfnLine(*this, data, s);
    return s;
  }
  // The same, appended to out.
  void AppendSaveLine(const S& data, str& out) const { m_pfnLine(*this, data, out); }

  // The member itself when it is an M, else null: for a table whose fields are also set and read one at a time
  // (the game's tuning, whose scripts set each value by its own global).
  template <class M>
  M* Member(S& data) const {
    return IsMemberOf<M>() ? &(data.*Restore<M>(m_Member)) : nullptr;
  }
  template <class M>
  const M* Member(const S& data) const {
    return IsMemberOf<M>() ? &(data.*Restore<M>(m_Member)) : nullptr;
  }

 private:
  enum class Default : uint8_t { CURRENT, CONSTANT, MEMBER };

  template <class M>
  static void Store(hx2d_field_detail::MemberBytes& out, M S::*pMember) {
    static_assert(sizeof(pMember) == sizeof(out.bytes), "data member pointer larger than its slot");
    std::memcpy(out.bytes, &pMember, sizeof(pMember));
  }
  template <class M>
  static M S::*Restore(const hx2d_field_detail::MemberBytes& in) {
    M S::*pMember;
    std::memcpy(&pMember, in.bytes, sizeof(pMember));
    return pMember;
  }

  // A field is bound to the loader of its member's type, so that loader tells the type.
  template <class M>
  bool IsMemberOf() const {
    return m_pfnLoad == &LoadMember<M>;
  }

  template <class M>
  void Bind(M S::*pMember) {
    Store(m_Member, pMember);
    m_pfnLoad = &LoadMember<M>;
    m_pfnLine = &MemberLine<M>;
  }

  template <class M>
  static void LoadMember(const HX2DField& field, const TLuaTable* pTable, S& data) {
    typedef hx2d_field_detail::Rule<M> R;
    M& value = data.*Restore<M>(field.m_Member);
    M def = field.m_eDefault == Default::CONSTANT ? R::Restore(field.m_Constant)
            : field.m_eDefault == Default::MEMBER ? data.*Restore<M>(field.m_DefaultMember)
                                                  : value;
    value = R::Read(pTable, field.m_sKey, def);
  }
  template <class M>
  static void MemberLine(const HX2DField& field, const S& data, str& out) {
    hx2d_field_detail::Rule<M>::Line(out, field.m_sKey, field.m_eFlags, data.*Restore<M>(field.m_Member));
  }

  static float& Coordinate(const HX2DField& field, TVec2& v) { return field.m_eAxis == HX2DAxis::X ? v.x : v.y; }
  static void LoadCoordinate(const HX2DField& field, const TLuaTable* pTable, S& data) {
    float& value = Coordinate(field, data.*Restore<TVec2>(field.m_Member));
    value = HX2DClampToWorld(hx2d_field_detail::ReadFloat(pTable, field.m_sKey, value));
  }
  static void CoordinateLine(const HX2DField& field, const S& data, str& out) {
    TVec2 v = data.*Restore<TVec2>(field.m_Member);
    hx2d_field_detail::AppendLine(out, field.m_sKey, field.m_eFlags, Coordinate(field, v));
  }

  const char* m_sKey;
  HX2DFieldFlags m_eFlags;
  Default m_eDefault = Default::CURRENT;
  HX2DAxis m_eAxis = HX2DAxis::X;
  hx2d_field_detail::Constant m_Constant;
  hx2d_field_detail::MemberBytes m_Member{};
  hx2d_field_detail::MemberBytes m_DefaultMember{};
  void (*m_pfnLoad)(const HX2DField&, const TLuaTable*, S&) = nullptr;
  void (*m_pfnLine)(const HX2DField&, const S&, str&) = nullptr;
};

namespace hx2d_field_detail {

// The entry of that key; null (reported as ERROR_KEY_MISSING) when the table has none: a key list naming a field that
// was never stated is a mistake in the class.
template <class S, size_t N>
const HX2DField<S>* Find(const HX2DField<S> (&fields)[N], const char* sKey) {
  // The key lists are literals like the table's own keys, which the build stores once: the same address is the
  // same key, found without comparing text. A copy stored apart is found by its text.
  for (const HX2DField<S>& field : fields)
    if (field.GetKey() == sKey) return &field;
  for (const HX2DField<S>& field : fields)
    if (std::strcmp(field.GetKey(), sKey) == 0) return &field;
  ReportUnknownKey(sKey);
  return nullptr;
}

} // namespace hx2d_field_detail

// Reads every loaded field, in table order, into data (a description: its fields' struct is a base of it).
// Never fails: absent keys take the defaults.
template <class S, size_t N>
void HX2DLoadFields(const TLuaTable* pTable, hx2d_field_detail::NoDeduce<S>& data, const HX2DField<S> (&fields)[N]) {
  for (const HX2DField<S>& field : fields)
    if (field.IsLoaded()) field.Load(pTable, data);
}

// Reads exactly the fields of these keys, in this order (for a class whose reads are interleaved with others).
template <class S, size_t N>
void HX2DLoadFields(const TLuaTable* pTable, hx2d_field_detail::NoDeduce<S>& data, const HX2DField<S> (&fields)[N],
                    std::initializer_list<const char*> keys) {
  for (const char* sKey : keys)
    if (const HX2DField<S>* pField = hx2d_field_detail::Find(fields, sKey)) pField->Load(pTable, data);
}

// Writes one line per saved field, in table order, all with one write (or in place, in the lines the file holds). A short write is ERROR_FILE_WRITE, reported
// once (no stack line follows from here: return the result as it is) and ends the save with 1.
template <class S, size_t N>
ErrorCodeID HX2DSaveFields(HX2DFile* pFile, const hx2d_field_detail::NoDeduce<S>& data,
                           const HX2DField<S> (&fields)[N]) {
  str& sLines = HX2DSaveLinesFor(pFile);
  for (const HX2DField<S>& field : fields)
    if (field.IsSaved()) field.AppendSaveLine(data, sLines);
  return HX2DWriteSaveLine(pFile, sLines) != 0 ? 1 : 0;
}

// Writes exactly the lines of these keys, in this order.
template <class S, size_t N>
ErrorCodeID HX2DSaveFields(HX2DFile* pFile, const hx2d_field_detail::NoDeduce<S>& data,
                           const HX2DField<S> (&fields)[N], std::initializer_list<const char*> keys) {
  str& sLines = HX2DSaveLinesFor(pFile);
  for (const char* sKey : keys) {
    const HX2DField<S>* pField = hx2d_field_detail::Find(fields, sKey);
    // The lines before a key the table lacks are written all the same: the block stops where the mistake is.
    if (!pField) {
      HX2DWriteSaveLine(pFile, sLines);
      return 1;
    }
    pField->AppendSaveLine(data, sLines);
  }
  return HX2DWriteSaveLine(pFile, sLines) != 0 ? 1 : 0;
}

#endif // ENGINE_CORE_HX2DFIELD_H
