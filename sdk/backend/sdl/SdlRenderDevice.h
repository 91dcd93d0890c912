#ifndef SDK_BACKEND_SDL_SDLRENDERDEVICE_H
#define SDK_BACKEND_SDL_SDLRENDERDEVICE_H

#include <vector>

#include "sdk/gfx/IRenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace lw {

// Draws through an SDL_Renderer. Quads that stay upright (moved, scaled, mirrored) go through SDL_RenderCopy,
// which every SDL renderer does fast; turned or sheared ones through SDL_RenderGeometry.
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

 private:
  struct Slot {
    SDL_Texture* m_pTexture = nullptr;
    int m_iScaleMode = -1;
  };

  SDL_Renderer* m_pRenderer;
  std::vector<Slot> m_vSlots;
  std::vector<TexHandle> m_vFree;
  int m_iFiltering = 1;
};

} // namespace lw

#endif // SDK_BACKEND_SDL_SDLRENDERDEVICE_H
