#include "sdk/gfx/IRenderDevice.h"

#include "sdk/gfx/DeviceRegistry.h"

namespace lw {

IRenderDevice::IRenderDevice() : m_uSerial(DeviceRegistry<IRenderDevice>::Add(this)) {}

IRenderDevice::~IRenderDevice() { DeviceRegistry<IRenderDevice>::Remove(m_uSerial); }

IRenderDevice* IRenderDevice::FindLive(uint64_t uSerial) { return DeviceRegistry<IRenderDevice>::Find(uSerial); }

} // namespace lw
