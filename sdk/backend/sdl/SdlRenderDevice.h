#ifndef SDK_BACKEND_SDL_SDLRENDERDEVICE_H
#define SDK_BACKEND_SDL_SDLRENDERDEVICE_H

#include <vector>

#include "sdk/gfx/IRenderDevice.h"
#include "sdk/gfx/IRenderTargets.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Color;

namespace lw {

// Draws through an SDL_Renderer. On a renderer of the graphics card (or of a GL driver such as Mesa's), quads are
// triangles: the runs of quads the front collects go through one SDL_RenderGeometry each, since every draw call
// costs the driver far more than the vertices do, and a quad drawn on its own is a run of one (so that a quad looks
// the same in a run or alone). On SDL's software renderer quads come one by one: those that stay upright (moved,
// scaled, mirrored) go through SDL_RenderCopy, turned ones through SDL_RenderCopyEx, the renderer's own turned copy,
// both several times cheaper there than its triangles; only sheared ones through SDL_RenderGeometry.
//
// Triangles are cut to the screen (the renderer's viewport) before they reach the driver: Mesa, on finding a
// single corner out of the screen among the vertices of a draw, sends the whole draw through its slow path, which
// costs several times the drawing of the rest. Quads wholly out of the screen are left out.
class SdlRenderDevice : public IRenderDevice, public IRenderTargets {
 public:
  explicit SdlRenderDevice(SDL_Renderer* pRenderer);
  ~SdlRenderDevice() override;

  TexHandle CreateTexture(const TImageData& image, const str& sName) override;
  bool CopyTexturePart(TexHandle& hTexture, const TImageData& image, const str& sName) override;
  bool CopyTextureFor(TexHandle& hTexture, const TImageData& image, const TRectF& source, const str& sName) override;
  bool DrawsOnlyWhole(const TImageData& image) const override {
    return GetBandRows(image.m_iWidth, image.m_iHeight) == 0;
  }
  void DestroyTexture(TexHandle hTexture) override;
  void DrawQuad(const TQuad& quad) override;
  bool DrawsRuns() const override { return m_bRuns; }
  void DrawQuads(const TQuad* pQuads, size_t uCount) override;
  void FillRect(const TRectF& rect, const TColor& color) override;
  void SetClip(const TRect* pClip) override;
  void SetFilteringMode(int iMode) override;
  TexHandle CreateTarget(int iWidth, int iHeight, const str& sName) override;
  bool SetTarget(TexHandle hTarget) override;

  // Runs are on by default where they pay (not on the software renderer); off, every quad is drawn with a call of
  // its own. For comparing the two.
  void SetRunsAllowed(bool bAllowed) { m_bRuns = bAllowed && m_pRenderer && !m_bSoftware; }
  // Off, triangles reach the driver whole, wherever they are, for it to cut. For comparing the two.
  void SetCutsAllowed(bool bAllowed) { m_bCuts = bAllowed; }
  // Off, an opaque picture drawn at full alpha is blended as any other. For comparing the two.
  void SetOpaqueCopiesAllowed(bool bAllowed) { m_bOpaqueCopies = bAllowed; }

  // Frees every texture; the device then does nothing (the renderer is about to go).
  void Close();
  // The SDL texture behind a handle; null for none, and for a picture kept in bands. For code that draws the same
  // pictures with SDL itself.
  SDL_Texture* GetSdlTexture(TexHandle hTexture) const {
    return hTexture != 0 && hTexture <= m_vSlots.size() ? m_vSlots[hTexture - 1].m_pTexture : nullptr;
  }
  // How many SDL textures the device holds (each band of a picture kept in bands is one), for checks.
  size_t GetSdlTextureCount() const {
    size_t uCount = 0;
    for (const Slot& slot : m_vSlots) uCount += slot.m_pTexture ? 1 : 0;
    return uCount;
  }

 private:
  // A slot for a new texture (a freed one first).
  TexHandle TakeSlot(SDL_Texture* pTexture, int iWidth, int iHeight);

  // A texture and the state last given to it (-1: none yet), so that only changes go to SDL. A large picture is
  // kept as bands of whole rows, each a texture of its own in a slot of its own (m_vBands, top to bottom, 0 for a
  // band not made yet) and none in its own slot: a GL driver makes a texture's memory at once, zeroed, and for a
  // 2048 × 2048 sheet that alone takes longer than a frame, where a band of it can be made between two frames, or
  // when it is first drawn from.
  struct Slot {
    SDL_Texture* m_pTexture = nullptr;
    std::vector<TexHandle> m_vBands;
    int m_iBandRows = 0;
    float m_fWidth = 0.f;
    float m_fHeight = 0.f;
    int m_iScaleMode = -1;
    int m_iBlend = -1;
    // Every texel is fully opaque (a band: every texel of its picture).
    bool m_bOpaque = false;
    // A picture kept whole whose copy is made a part at a time: the rows at its bottom not copied yet. It is drawn
    // only once they are all copied (CopyTextureFor makes them all).
    int m_iRowsLeft = 0;
    uint32_t m_uModulation = 0xFFFFFFFFu;  // red, green, blue, alpha bytes; SDL's textures start unmodulated
  };

  // Quads of one texture and blend as triangles, in one SDL_RenderGeometry.
  void DrawTriangles(const TQuad* pQuads, size_t uCount);
  // Quads of a picture kept in bands: each cut where it crosses from one band into the next, the pieces drawn in
  // order, a run for each band met in turn.
  void DrawBanded(const Slot& slot, const TQuad* pQuads, size_t uCount);
  // Rows per band for a picture of that size; 0 when it is kept whole.
  static int GetBandRows(int iWidth, int iHeight);
  // The first and last bands a quad of that source draws from, for a picture of bands 0 to iLastBand; false when it
  // draws nothing. A source reaching out of the picture takes the band at that end.
  static bool GetBandsOf(const TRectF& source, int iBandRows, int iLastBand, int& iFirst, int& iLast);
  // Begins the device copy of a picture: a small one is made whole (true), a larger one gets its slot with no band
  // (or row) made yet (false). True with hTexture 0 when there is nothing to copy or SDL refused it.
  bool BeginCopy(TexHandle& hTexture, const TImageData& image);
  // Makes that band of the picture if it is not made yet; false when SDL refused it, the whole copy then gone
  // (hTexture 0).
  bool MakeMissingBand(TexHandle& hTexture, const TImageData& image, size_t uBand);
  // Copies the next rows, at most kBandBytes of them, of a picture kept whole whose copy is made a part at a time.
  void CopyNextRows(Slot& slot, const TImageData& image);
  // Every band (or every row) of the picture is made.
  bool IsWhole(TexHandle hTexture) const;
  // The band's texture, made from the picture's rows; 0 when SDL refused it.
  TexHandle MakeBand(const TImageData& image, int iTop, int iRows);
  // The rectangle the triangles are cut to, in the coordinates of the quads' corners. False when the renderer's
  // viewport is not known to the pixel there (a scaled renderer gives it in whole scaled units): area then holds
  // a rectangle around it, outside which nothing shows.
  bool GetCutArea(TRectF& area) const;
  // Scale mode (0 nearest, 1 smooth), blend mode, and the quad's colour as modulation (else none). bSolid: every
  // quad of the draw is at full alpha, so that an opaque texture drawn with the alpha blend covers what lies below
  // it: it is then copied without blending, the same pixels, which spares a GL driver reading the screen back (and
  // lets Mesa's llvmpipe drop what such a copy hides).
  void SetState(Slot& slot, int iScaleMode, const TQuad& quad, bool bModulate, bool bSolid = false);

  SDL_Renderer* m_pRenderer;
  bool m_bSoftware = false;
  bool m_bRuns = false;
  bool m_bCuts = true;
  bool m_bOpaqueCopies = true;
  // A run's vertices and their triangles' indices; both keep their memory from frame to frame.
  std::vector<SDL_Vertex> m_vVertices;
  std::vector<int> m_vIndices;
  // The pieces of banded quads waiting for their run (kept from frame to frame).
  std::vector<TQuad> m_vPieces;
  std::vector<Slot> m_vSlots;
  std::vector<TexHandle> m_vFree;
  // The rows of a band of a picture kept with its clear runs, written out for its copy (kept from band to band).
  std::vector<uint8_t> m_vRows;
  int m_iFiltering = 1;
};

// The part of a quad inside area, as a convex polygon appended to pOut with the quad's colour: corners as in
// TQuad with the texture coordinates (u0, v0) at the source's top-left and (u1, v1) at its bottom-right, the new
// corners on area's sides exactly. Answers how many were appended: 0 when nothing of it is inside, else 3 to
// kMaxCutCorners. The quad's corners must be finite; a quad that leaves no area inside (touching a side from
// outside, squashed flat) appends nothing.
const size_t kMaxCutCorners = 64;
size_t CutQuadToArea(const TVec2 corners[4], float u0, float v0, float u1, float v1, const SDL_Color& color,
                     const TRectF& area, SDL_Vertex* pOut);

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLRENDERDEVICE_H
