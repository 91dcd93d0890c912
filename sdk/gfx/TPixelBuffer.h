#ifndef SDK_GFX_TPIXELBUFFER_H
#define SDK_GFX_TPIXELBUFFER_H

#include <cstddef>
#include <cstdint>

namespace lw {

// The bytes of a picture, used like a std::vector<uint8_t> of fixed size. Besides memory of its own it can take
// over memory that a decoder filled, freed later through the decoder's release function: a decoded picture is
// then kept where it was decoded instead of being copied once more into fresh memory.
class TPixelBuffer {
 public:
  using value_type = uint8_t;
  using iterator = uint8_t*;
  using const_iterator = const uint8_t*;

  TPixelBuffer() = default;
  // size bytes of its own, all 0.
  explicit TPixelBuffer(size_t size);
  // size bytes of its own left as they are, for a decoder that writes every one: a large picture's bytes are then
  // written once instead of twice.
  static TPixelBuffer Unfilled(size_t size);
  // Takes over size bytes at pData; release(pOwner) frees them.
  static TPixelBuffer Adopt(uint8_t* pData, size_t size, void (*release)(void*), void* pOwner);
  ~TPixelBuffer();

  // Copies are deep: each picture owns its bytes.
  TPixelBuffer(const TPixelBuffer& other);
  TPixelBuffer& operator=(const TPixelBuffer& other);
  TPixelBuffer(TPixelBuffer&& other) noexcept;
  TPixelBuffer& operator=(TPixelBuffer&& other) noexcept;

  uint8_t* data() { return m_pData; }
  const uint8_t* data() const { return m_pData; }
  size_t size() const { return m_uSize; }
  bool empty() const { return m_uSize == 0; }
  uint8_t& operator[](size_t i) { return m_pData[i]; }
  const uint8_t& operator[](size_t i) const { return m_pData[i]; }
  iterator begin() { return m_pData; }
  iterator end() { return m_pData + m_uSize; }
  const_iterator begin() const { return m_pData; }
  const_iterator end() const { return m_pData + m_uSize; }
  // Frees the bytes; the buffer is then empty.
  void clear();

  bool operator==(const TPixelBuffer& other) const;
  bool operator!=(const TPixelBuffer& other) const { return !(*this == other); }

 private:
  uint8_t* m_pData = nullptr;
  size_t m_uSize = 0;
  // Null for bytes of our own (new[]); else what frees adopted bytes, and its argument.
  void (*m_pRelease)(void*) = nullptr;
  void* m_pOwner = nullptr;
};

} // namespace lw

#endif // SDK_GFX_TPIXELBUFFER_H
