/*
 * Registers each device for its lifetime, so that a holder can keep its serial instead of a
 * pointer.
 */
#include "sdk/sound/IAudioDevice.h"

#include "sdk/gfx/DeviceRegistry.h"

namespace lw {

IAudioDevice::IAudioDevice() : m_uSerial(DeviceRegistry<IAudioDevice>::Add(this)) {}

// Derived destructors run first, while the serial is still registered.
IAudioDevice::~IAudioDevice() { DeviceRegistry<IAudioDevice>::Remove(m_uSerial); }

IAudioDevice* IAudioDevice::FindLive(uint64_t uSerial) { return DeviceRegistry<IAudioDevice>::Find(uSerial); }

} // namespace lw
