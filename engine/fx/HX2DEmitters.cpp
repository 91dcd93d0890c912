/*
 * Defines the emitters' type markers, which IsKindOf compares by address, each linked to
 * TParticleFunction's marker.
 */
#include "engine/fx/HX2DEmitters.h"

const TTypeMarker HX2DEmitterLocus::kType = {"HX2DEmitterLocus", &TParticleFunction::kType};
const TTypeMarker HX2DEmitterUp::kType = {"HX2DEmitterUp", &TParticleFunction::kType};
const TTypeMarker HX2DEmitterScale::kType = {"HX2DEmitterScale", &TParticleFunction::kType};
