#ifndef ENGINE_FX_HX2DEMITTERS_H
#define ENGINE_FX_HX2DEMITTERS_H

#include "sdk/core/Types.h"
#include "sdk/gfx/TLuaParticleSystem.h"

// The three values an effect hands its particle script: "dLocus" (where to emit), "dUp" (which way is up) and
// "pScaleFactor" (how big).

// The two that hand over a point or a direction.
class HX2DEmitterVector : public TParticleFunction {
 public:
  explicit HX2DEmitterVector(const TVec2& value) : m_vValue(value) {}
  int GetNumOutputs() const override { return 2; }
  bool Evaluate(float* pOut) override {
    pOut[0] = m_vValue.x;
    pOut[1] = m_vValue.y;
    return true;
  }

  TVec2 m_vValue;
};

class HX2DEmitterLocus : public HX2DEmitterVector {
 public:
  static const TTypeMarker kType;
  HX2DEmitterLocus() : HX2DEmitterVector(TVec2(0.f, 0.f)) {}
  const char* GetTypeName() const override { return "HX2DEmitterLocus"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override {
    return pMarker == &kType || TParticleFunction::IsKindOf(pMarker);
  }
};

class HX2DEmitterUp : public HX2DEmitterVector {
 public:
  static const TTypeMarker kType;
  HX2DEmitterUp() : HX2DEmitterVector(TVec2(0.f, -1.f)) {}
  const char* GetTypeName() const override { return "HX2DEmitterUp"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override {
    return pMarker == &kType || TParticleFunction::IsKindOf(pMarker);
  }
};

class HX2DEmitterScale : public TParticleFunction {
 public:
  static const TTypeMarker kType;
  const char* GetTypeName() const override { return "HX2DEmitterScale"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override {
    return pMarker == &kType || TParticleFunction::IsKindOf(pMarker);
  }
  int GetNumOutputs() const override { return 2; }
  bool Evaluate(float* pOut) override {
    pOut[0] = m_fValue;
    return true;
  }

  float m_fValue = 1.f;
};

#endif // ENGINE_FX_HX2DEMITTERS_H
