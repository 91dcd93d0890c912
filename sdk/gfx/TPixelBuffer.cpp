/*
 * Frees each block of bytes by the means that fits its origin: delete[] when no release function
 * is set, else that function called with its owner. Moves carry pointer, size and release pair
 * over together and leave the source empty, so one buffer at a time answers for the memory. Copies
 * are made with new[], whatever the source held.
 */
#include "sdk/gfx/TPixelBuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lw {

TPixelBuffer::TPixelBuffer(size_t size) : m_pData(size ? new uint8_t[size]() : nullptr), m_uSize(size) {}

TPixelBuffer TPixelBuffer::Unfilled(size_t size) {
  TPixelBuffer buffer;
  buffer.m_pData = size ? new uint8_t[size] : nullptr;
  buffer.m_uSize = size;
  return buffer;
}

TPixelBuffer TPixelBuffer::Adopt(uint8_t* pData, size_t size, void (*release)(void*), void* pOwner) {
  TPixelBuffer buffer;
  buffer.m_pData = pData;
  buffer.m_uSize = size;
  buffer.m_pRelease = release;
  buffer.m_pOwner = pOwner;
  return buffer;
}

TPixelBuffer::~TPixelBuffer() { clear(); }

TPixelBuffer::TPixelBuffer(const TPixelBuffer& other) : m_uSize(other.m_uSize) {
  // No zero-fill: every byte is written by the copy.
  if (m_uSize) {
    m_pData = new uint8_t[m_uSize];
    std::memcpy(m_pData, other.m_pData, m_uSize);
  }
}

TPixelBuffer& TPixelBuffer::operator=(const TPixelBuffer& other) {
  // The copy is complete before the move assignment clears the old bytes, so a failed allocation
  // leaves this buffer unchanged.
  if (this != &other) *this = TPixelBuffer(other);
  return *this;
}

TPixelBuffer::TPixelBuffer(TPixelBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_uSize(std::exchange(other.m_uSize, 0)),
      m_pRelease(std::exchange(other.m_pRelease, nullptr)),
      m_pOwner(std::exchange(other.m_pOwner, nullptr)) {}

TPixelBuffer& TPixelBuffer::operator=(TPixelBuffer&& other) noexcept {
  if (this != &other) {
    clear();
    m_pData = std::exchange(other.m_pData, nullptr);
    m_uSize = std::exchange(other.m_uSize, 0);
    m_pRelease = std::exchange(other.m_pRelease, nullptr);
    m_pOwner = std::exchange(other.m_pOwner, nullptr);
  }
  return *this;
}

void TPixelBuffer::clear() {
  // The release function decides, not the size: memory adopted with size 0 is still given back to
  // its owner.
  if (m_pRelease)
    m_pRelease(m_pOwner);
  else
    delete[] m_pData;
  m_pData = nullptr;
  m_uSize = 0;
  m_pRelease = nullptr;
  m_pOwner = nullptr;
}

bool TPixelBuffer::operator==(const TPixelBuffer& other) const {
  // Sizes go first, since std::equal would otherwise read past the end of a shorter other.
  return m_uSize == other.m_uSize && std::equal(begin(), end(), other.begin());
}

} // namespace lw
