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

MGBeeBrain::MGBeeBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
// Hands the descriptor to MGBrain and returns its code, so a failure there still reaches the
// caller. The creature classes further down return 0 without looking at their descriptor.
ErrorCodeID MGBeeBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
// Succeeds without adding an intention, whatever the elapsed time.
ErrorCodeID MGBeeBrain::UpdateIntentions(float) { return 0; }
// The list is the caller's own, passed by reference: it comes back with the same actions in the
// same order, none run, removed or deleted.
ErrorCodeID MGBeeBrain::RunQueueStep(MGBrain*, std::list<MGAction*>&, float) { return 0; }

MGHermitFaeryBrain::MGHermitFaeryBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGHermitFaeryBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
ErrorCodeID MGHermitFaeryBrain::UpdateIntentions(float) { return 0; }

MGMuseBrain::MGMuseBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGMuseBrain::UpdateIntentions(float) { return 0; }

MGLucioleBrain::MGLucioleBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGLucioleBrain::UpdateIntentions(float) { return 0; }
// Writes nothing and calls no base version, so this brain adds no line to the file.
ErrorCodeID MGLucioleBrain::Save(HX2DFile*) { return 0; }
// The pointer is not kept. GetFollowedObject therefore gives null even right after this call, and
// its callers have to test the result.
void MGLucioleBrain::SetFollowedObject(MGAnimatedObject*) {}
MGAnimatedObject* MGLucioleBrain::GetFollowedObject() const { return nullptr; }

MGLabradorBrain::MGLabradorBrain(MGAnimatedObject* pOwner) : MGBrain(pOwner) {}
ErrorCodeID MGLabradorBrain::Create(const HX2DObjectDesc* pDesc) { return MGBrain::Create(pDesc); }
ErrorCodeID MGLabradorBrain::UpdateIntentions(float) { return 0; }
ErrorCodeID MGLabradorBrain::Save(HX2DFile*) { return 0; }
// Reports success but records nothing; asking twice is the same as asking once.
ErrorCodeID MGLabradorBrain::SetCaressed() { return 0; }
// Null whatever SetCollectionObject was given, as that setter drops its pointer too. The quest
// element's getter and setter behave the same way.
MGCollectionObject* MGLabradorBrain::GetCollectionObject() const { return nullptr; }
MGQuestElement* MGLabradorBrain::GetQuestElement() const { return nullptr; }
// No link is held, so this succeeds at any time, also without an earlier SetCollectionObject.
ErrorCodeID MGLabradorBrain::ForgetCollectionObject() { return 0; }
// Gives -1 for all input: weights {1, 3} with a second argument of 2 give the same result as an
// empty vector. Test for it before indexing, because -1 turned into an unsigned index becomes a
// huge number.
int MGLabradorBrain::PickWeighted(const std::vector<float>&, float) { return -1; }
void MGLabradorBrain::SetCollectionObject(MGCollectionObject*) {}
void MGLabradorBrain::SetQuestElement(MGQuestElement*) {}

MGBeeDesc::MGBeeDesc() {}
MGBeeDesc::~MGBeeDesc() {}
MGBee::MGBee() {}
MGBee::~MGBee() {}
// Reads neither pointer, so null is accepted for both and the descriptor keeps the values its
// constructor left.
ErrorCodeID MGBee::LoadFromLua(TLuaTable*, MGBeeDesc*) { return 0; }
// Does not call a base Create, so nothing from the descriptor reaches the object; the 0 says only
// that no error arose.
ErrorCodeID MGBee::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGBee::Update(float) { return 0; }
ErrorCodeID MGBee::Save(HX2DFile*) { return 0; }

MGHermitFaeryDesc::MGHermitFaeryDesc() {}
MGHermitFaeryDesc::~MGHermitFaeryDesc() {}
MGHermitFaery::MGHermitFaery() {}
MGHermitFaery::~MGHermitFaery() {}
ErrorCodeID MGHermitFaery::LoadFromLua(TLuaTable*, MGHermitFaeryDesc*) { return 0; }
ErrorCodeID MGHermitFaery::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGHermitFaery::Update(float) { return 0; }
ErrorCodeID MGHermitFaery::Save(HX2DFile*) { return 0; }
// Changes no state and returns nothing, so a caller cannot learn from it whether talking began.
void MGHermitFaery::StartTalking(float) {}

MGLucioleDesc::MGLucioleDesc() {}
MGLucioleDesc::~MGLucioleDesc() {}
MGLuciole::MGLuciole() {}
MGLuciole::~MGLuciole() {}
ErrorCodeID MGLuciole::LoadFromLua(TLuaTable*, MGLucioleDesc*) { return 0; }
ErrorCodeID MGLuciole::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGLuciole::Update(float) { return 0; }
ErrorCodeID MGLuciole::Save(HX2DFile*) { return 0; }
// Picking is passed on with the point unchanged, and the base's code is returned. The class name
// in front of the call matters: without it the method would call itself without end.
ErrorCodeID MGLuciole::OnPick(const TVec2& vWorldPoint) { return HX2DIPickable::OnPick(vWorldPoint); }
// The name is not looked up, so an unknown one succeeds like a known one, and MGLucioleBrain is
// not told.
ErrorCodeID MGLuciole::Follow(const str&) { return 0; }
ErrorCodeID MGLuciole::OpenFirstClicElement(const str&) { return 0; }

MGMuseDesc::MGMuseDesc() {}
MGMuseDesc::~MGMuseDesc() {}
MGMuse::MGMuse() {}
MGMuse::~MGMuse() {}
ErrorCodeID MGMuse::LoadFromLua(TLuaTable*, MGMuseDesc*) { return 0; }
ErrorCodeID MGMuse::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGMuse::Update(float) { return 0; }
ErrorCodeID MGMuse::Save(HX2DFile*) { return 0; }
void MGMuse::StartTalking(float) {}

MGSage::MGSage() {}
MGSage::~MGSage() {}
ErrorCodeID MGSage::LoadFromLua(TLuaTable*, MGSageDesc*) { return 0; }
ErrorCodeID MGSage::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGSage::Update(float) { return 0; }
ErrorCodeID MGSage::Save(HX2DFile*) { return 0; }
// Forwards like MGLuciole::OnPick, so a change in how HX2DIPickable handles picking reaches both
// classes.
ErrorCodeID MGSage::OnPick(const TVec2& vWorldPoint) { return HX2DIPickable::OnPick(vWorldPoint); }
void MGSage::StartTalking(float) {}

MGLabradorDesc::MGLabradorDesc() {}
MGLabradorDesc::~MGLabradorDesc() {}
MGLabrador::MGLabrador() {}
MGLabrador::~MGLabrador() {}
ErrorCodeID MGLabrador::LoadFromLua(TLuaTable*, MGLabradorDesc*) { return 0; }
ErrorCodeID MGLabrador::Create(const HX2DObjectDesc*) { return 0; }
ErrorCodeID MGLabrador::Update(float) { return 0; }
ErrorCodeID MGLabrador::Save(HX2DFile*) { return 0; }
// False for every point: the labrador never claims the pointer, and the cursor is left alone.
bool MGLabrador::OnMouseOver(const TPoint&) { return false; }
// Does not go through to MGLabradorBrain::SetCaressed, so the brain hears nothing of it.
ErrorCodeID MGLabrador::Caress() { return 0; }
