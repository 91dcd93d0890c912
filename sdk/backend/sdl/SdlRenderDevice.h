#ifndef SDK_BACKEND_SDL_SDLRENDERDEVICE_H
#define SDK_BACKEND_SDL_SDLRENDERDEVICE_H

#include <vector>

#include "sdk/gfx/IRenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace lw {

// Draws through an SDL_Renderer. Quads that stay upright (moved, scaled, mirrored) go through SDL_RenderCopy,
// which every SDL renderer does fast; turned ones through SDL_RenderCopyEx, the renderer's own turned copy; only
// sheared ones through SDL_RenderGeometry.
class SdlRenderDevice : public IRenderDevice {
 public:
  explicit SdlRenderDevice(SDL_Renderer* pRenderer);
  ~SdlRenderDevice() override;

  TexHandle CreateTexture(const TImageData& image, const str& sName) override;
  void DestroyTexture(TexHandle hTexture) override;
  void DrawQuad(const TQuad& quad) override;
  void FillRect(const TRectF& rect, const TColor& color) override;
  void SetClip(const TRect* pClip) override;
  void SetFilteringMode(int iMode) override;

  // Frees every texture; the device then does nothing (the renderer is about to go).
  void Close();
  // The SDL texture behind a handle; null for none. For code that draws the same pictures with SDL itself.
  SDL_Texture* GetSdlTexture(TexHandle hTexture) const {
    return hTexture != 0 && hTexture <= m_vSlots.size() ? m_vSlots[hTexture - 1].m_pTexture : nullptr;
  }

 private:
  // A texture and the state last given to it (-1: none yet), so that only changes go to SDL.
  struct Slot {
    SDL_Texture* m_pTexture = nullptr;
    int m_iScaleMode = -1;
    int m_iBlend = -1;
    uint32_t m_uModulation = 0xFFFFFFFFu;  // red, green, blue, alpha bytes; SDL's textures start unmodulated
  };

  // Scale mode (0 nearest, 1 smooth), blend mode, and the quad's colour as modulation (else none).
  void SetState(Slot& slot, int iScaleMode, const TQuad& quad, bool bModulate);

  SDL_Renderer* m_pRenderer;
  bool m_bSoftware = false;
  std::vector<Slot> m_vSlots;
  std::vector<TexHandle> m_vFree;
  int m_iFiltering = 1;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLRENDERDEVICE_H
