#ifndef ENGINE_FX_HX2DFX_H
#define ENGINE_FX_HX2DFX_H

#include <memory>

#include "engine/fx/HX2DEmitters.h"
#include "sdk/gfx/TLuaParticleSystem.h"
#include "sdk/gfx/TSprite.h"

class HX2DRenderableObject;

// A running particle effect: a sprite that can hang anywhere in the sprite tree, follow a world object, be
// offset and scaled, and start child effects from its own script. Its script sees "dLocus", "dUp" and
// "pScaleFactor", and the globals "CreateFx" (a function taking { x, y, layer, spec }) and "gParent" (this
// effect). Child effects hang under their parent, which advances and draws them. CreateFx knows its effect by
// itself (whatever a script puts in gParent) and refuses children past eight levels, past 16 per effect and
// past 256 effects running, with a warning.
class HX2DFx : public TSprite {
 public:
  static const TTypeMarker kType;

  // A new effect on a sprite layer, offset by (x, y), running sScript (a script that does not load leaves an
  // effect that shows nothing, with a warning). The third argument is unused.
  static std::shared_ptr<HX2DFx> Create(int iLayer, const str& sScript, int, int x, int y);
  // The effect behind a sprite, or null when the sprite is not one.
  static std::shared_ptr<HX2DFx> FromSprite(const std::shared_ptr<TSprite>& pSprite);

  explicit HX2DFx(int iLayer);
  ~HX2DFx() override;

  const char* GetTypeName() const override { return "HX2DFx"; }
  bool IsKindOf(const TTypeMarker* pMarker) const override { return pMarker == &kType || TSprite::IsKindOf(pMarker); }
  void Draw(const TDrawSpec& spec, int iDepth) override;

  // Loads the script (after a new start of the particle system when bNewScript); false when it is empty or
  // fails to load.
  bool Init(const str& sScript, bool bNewScript);
  // Whether the effect, once finished or stopped, can start again as a new effect of its script would (Restart):
  // one that never made a script of its own, and so never started a child effect.
  bool CanRestart() const { return !m_ParticleSystem.HasScript() && GetChildren().empty(); }
  // The finished or stopped effect is kept to start again: it lets go of the object it followed. It counts among the
  // effects alive (the cap of CreateFx) while something besides the manager holds it, as a new one would.
  void SetAside();
  // The effect set aside starts again as Create(iLayer, its script, 0, x, y) would start a new one, out of every
  // sprite, in the memory it holds.
  void Restart(int iLayer, int x, int y);
  // Places the effect, feeds its data sources and advances it (and its child effects) by whole milliseconds.
  void Update(const float& fDt);

  const str& GetScriptName() const { return m_sScriptName; }
  TLuaParticleSystem& GetParticleSystem() { return m_ParticleSystem; }
  bool IsDone() const { return m_ParticleSystem.IsDone(); }
  const TVec2& GetOffset() const { return m_vOffset; }
  // A new point for the effect from where it hangs (for a screen-fixed one, where it stands on screen); the next
  // Update emits there.
  void SetOffset(const TVec2& vOffset) { m_vOffset = vOffset; }
  void SetFollowedObject(HX2DRenderableObject* pObject) { m_pFollowedObject = pObject; }
  HX2DRenderableObject* GetFollowedObject() const { return m_pFollowedObject; }
  // The values the data sources hold now.
  TVec2 GetLocus() const { return m_Locus.m_vValue; }
  TVec2 GetUp() const { return m_Up.m_vValue; }
  float GetScaleValue() const { return m_Scale.m_fValue; }

  bool m_bScreenFixed = false;
  float m_fFactor = 1.f;
  TVec2 m_vWorldPoint;

 private:
  static int LuaCreateFx(lua_State* L);
  // Gives the effect's script CreateFx and gParent (pFx: the effect).
  static void SetUpScript(lua_State* L, void* pFx);
  // The followed object is being destroyed: the effect stays where the object last stood.
  static void ForgetFollowed(HX2DRenderableObject* pObject);

  // What Create and Restart both do once the effect is there.
  void Start(const str& sScript, int x, int y);
  void FeedSources(const TDrawSpec& combined);
  void Advance(const float& fDt);

  HX2DEmitterLocus m_Locus;
  HX2DEmitterUp m_Up;
  HX2DEmitterScale m_Scale;
  TVec2 m_vOffset;
  HX2DRenderableObject* m_pFollowedObject = nullptr;
  str m_sScriptName;
  TLuaParticleSystem m_ParticleSystem;
};

using HX2DFxRef = std::shared_ptr<HX2DFx>;

#endif // ENGINE_FX_HX2DFX_H
