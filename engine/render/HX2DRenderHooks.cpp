/*
 * Points the asset log sink and the object manager's unregister hook at engine functions, and
 * resets them with an empty function and a null pointer.
 */
#include "engine/render/HX2DRenderHooks.h"

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/render/HX2DRenderableObject.h"
#include "sdk/assets/AssetLog.h"

void HX2DInstallRenderHooks() {
  lw::SetAssetLogSink([](const str& sText) { HX2D_WARNING(sText.c_str()); });
  HX2DObjectManager::SetUnregisterHook(HX2DRenderableObject::OnUnregistered);
}

void HX2DUninstallRenderHooks() {
  lw::SetAssetLogSink({});
  HX2DObjectManager::SetUnregisterHook(nullptr);
}
