#ifndef ENGINE_RENDER_HX2DRENDERHOOKS_H
#define ENGINE_RENDER_HX2DRENDERHOOKS_H

// Wires the drawing side into the engine once at start-up: the platform's lines about pictures, frame files,
// fonts, sounds and particle scripts that cannot be used go to the error log as warnings, and a renderable
// object leaves its quadtree as soon as the object manager unregisters it. UninstallRenderHooks undoes both.
void HX2DInstallRenderHooks();
void HX2DUninstallRenderHooks();

#endif // ENGINE_RENDER_HX2DRENDERHOOKS_H
