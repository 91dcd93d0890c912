// Stand-ins for the creatures and their brains, so that the other parts of the game link while they are built.
#include "game/ai/MGBeeBrain.h"
#include "game/ai/MGHermitFaeryBrain.h"
#include "game/ai/MGLabradorBrain.h"
#include "game/ai/MGLucioleBrain.h"
#include "game/ai/MGMuseBrain.h"
#include "game/world/MGBee.h"
#include "game/world/MGHermitFaery.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGLuciole.h"
#include "game/world/MGMuse.h"
#include "game/world/MGSage.h"

MGLabradorBrain::MGLabradorBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGLabradorBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
ErrorCodeID MGLabradorBrain::UpdateIntentions(float) { return 0; }
ErrorCodeID MGLabradorBrain::Save(HX2DFile*) { return 0; }
ErrorCodeID MGLabradorBrain::SetCaressed() { return 0; }
MGCollectionObject* MGLabradorBrain::GetCollectionObject() const { return nullptr; }
MGQuestElement* MGLabradorBrain::GetQuestElement() const { return nullptr; }
ErrorCodeID MGLabradorBrain::ForgetCollectionObject() { return 0; }
int MGLabradorBrain::PickWeighted(const std::vector<float>&, float) { return -1; }
void MGLabradorBrain::SetCollectionObject(MGCollectionObject*) {}
void MGLabradorBrain::SetQuestElement(MGQuestElement*) {}

ErrorCodeID MGLabradorBrain::LoadFromLua(TLuaTable*, MGLabradorBrainDesc*) { return 0; }
