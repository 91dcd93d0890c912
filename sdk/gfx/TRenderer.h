#ifndef SDK_GFX_TRENDERER_H
#define SDK_GFX_TRENDERER_H

#include <map>
#include <memory>
#include <vector>

#include "sdk/core/Types.h"
#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/DrawMath.h"

class TTexture;

// The drawing front of the platform. The platform makes one over its backend's device; a renderer made later
// (a test's, over a recording device) takes over until it is destroyed. Without any, GetInstance answers a
// renderer that draws nothing, so code that draws can run where nothing is shown.
//
// On a device that draws runs faster (lw::IRenderDevice::DrawsRuns), consecutive textured draws of one texture and
// one blend are collected and reach the device as one run: a frame of sprites sharing a sheet is one draw call
// instead of one per sprite. The run goes to the device before anything that could change how it looks: a draw of
// another texture or blend, a filled rectangle, a clip, a filtering change, the end of 2D mode, a texture's device
// copy being freed (TTexture), and the frame being shown (the platform calls FlushAll).
class TRenderer {
 public:
  static TRenderer* GetInstance();

  explicit TRenderer(lw::IRenderDevice* pDevice);
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  lw::IRenderDevice* GetDevice() const { return m_pDevice; }

  // True only when this call entered 2D mode; the caller then ends it with End2d.
  bool Begin2d();
  void End2d();
  bool In2d() const { return m_b2d; }

  void SetFilteringMode(int iMode);
  int GetFilteringMode() const { return m_iFiltering; }
  // Renderer options are remembered; the ones our devices do not need have no effect.
  void SetOption(const str& sName, const str& sValue) { m_mOptions[sName] = sValue; }
  str GetOption(const str& sName) const;

  // A plain rectangle, or the texture stretched over it, tinted by colour.
  void FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& pTexture = nullptr);

  // Draws part of a texture (source in texels). anchor is the point of the source rectangle, relative to its
  // top-left corner, that the spec's transform places; the spec's flip bits mirror the picture in place.
  void DrawTexture(const TTexture& texture, const lw::TRectF& source, const TVec2& anchor, const TDrawSpec& spec,
                   const TColor& tint = TColor(), lw::EBlend eBlend = lw::EBlend::kAlpha);

  // Where such a draw would land: the corners in the order top-left, top-right, bottom-right, bottom-left of
  // the source, flips applied. Used by drawing, hit tests and bounds alike so they always agree.
  static void QuadCorners(const lw::TRectF& source, const TVec2& anchor, const TDrawSpec& spec, TVec2 out[4]);

  void SetClip(const TRect* pClip);

  // A picture from a file a draw takes from, and the part it takes (what TTexture::GetHandle copies for it).
  struct Drawn {
    std::shared_ptr<TTexture> m_pTexture;
    lw::TRectF m_Source;
  };
  // While one lives, what is drawn is not drawn but listed: the pictures from files whose device copies are not
  // whole yet, with the parts drawn from them. A loading lists what its first frame will draw and makes those copies
  // beforehand, a frame's share at a time.
  class ListScope {
   public:
    ListScope();
    ~ListScope();
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;
    std::vector<Drawn>& GetDrawn() { return m_vDrawn; }

   private:
    friend class TRenderer;
    std::vector<Drawn> m_vDrawn;
    ListScope* m_pOuter;
  };

  // Hands the collected run to the device.
  void Flush();
  // Flush on every renderer alive, current or not.
  static void FlushAll();

 private:
  // The stand-in that draws nothing; never current.
  TRenderer(lw::IRenderDevice* pDevice, int);

  lw::IRenderDevice* m_pDevice;
  bool m_b2d = false;
  int m_iFiltering = 1;
  std::map<str, str> m_mOptions;
  // The run being collected; it keeps its memory from frame to frame.
  std::vector<lw::TQuad> m_vRun;
  // The innermost list scope alive (only the game thread draws).
  static ListScope* s_pListScope;
};

#endif // SDK_GFX_TRENDERER_H
