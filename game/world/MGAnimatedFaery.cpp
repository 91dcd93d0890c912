#include "game/world/MGAnimatedFaery.h"

#include <cmath>

#include "engine/core/HX2DError.h"
#include "engine/core/HX2DRandomGenerator.h"
#include "engine/render/HX2DAnimatedImage.h"
#include "game/core/MGGameHooks.h"
#include "game/core/MGSettings.h"
#include "sdk/core/TRandom.h"

namespace {

typedef Animation::AnimationID AnimationID;

const char* const kFolder = "anim/pnj/faery/";

// One animation of one file, in the order they are registered (WAIT_ANIM, of two files, comes second); the RIGHT
// ones show their LEFT file mirrored.
struct FaeryAnim {
  AnimationID eAnim;
  const char* sFile;
  const char* sScript;
};
const FaeryAnim kAnimsBeforeWaitAnim[] = {
    {Animation::WAIT | Animation::FACE, "fairywaitface.xml", "anim/anim_loop.lua"},
};
const char* const kWaitAnimFiles[] = {"fairywaitanimface01.xml", "fairywaitanimface02.xml"};
const FaeryAnim kAnimsAfterWaitAnim[] = {
    {Animation::LOOPING, "fairyloopingface.xml", ""},
    {Animation::VIREVOLTE, "fairywaitvirevolteface.xml", ""},
    {Animation::WALK | Animation::BACK, "fairyflyback.xml", ""},
    {Animation::WALK | Animation::BACK_LEFT, "fairyflybackleft.xml", ""},
    {Animation::WALK | Animation::BACK_RIGHT, "fairyflybackleft.xml", ""},
    {Animation::WALK | Animation::FACE, "fairyflyface.xml", ""},
    {Animation::WALK | Animation::FACE_LEFT, "fairyflyfaceleft.xml", ""},
    {Animation::WALK | Animation::FACE_RIGHT, "fairyflyfaceleft.xml", ""},
    {Animation::WALK | Animation::LEFT, "fairyflyleft.xml", ""},
    {Animation::WALK | Animation::RIGHT, "fairyflyleft.xml", ""},
    {Animation::STOP_FLYING | Animation::BACK, "fairystopflyingback.xml", ""},
    {Animation::STOP_FLYING | Animation::BACK_LEFT, "fairystopflyingbackleft.xml", ""},
    {Animation::STOP_FLYING | Animation::BACK_RIGHT, "fairystopflyingbackleft.xml", ""},
    {Animation::STOP_FLYING | Animation::FACE, "fairystopflyingface.xml", ""},
    {Animation::STOP_FLYING | Animation::FACE_LEFT, "fairystopflyingfaceleft.xml", ""},
    {Animation::STOP_FLYING | Animation::FACE_RIGHT, "fairystopflyingfaceleft.xml", ""},
    {Animation::STOP_FLYING | Animation::LEFT, "fairystopflyingleft.xml", ""},
    {Animation::STOP_FLYING | Animation::RIGHT, "fairystopflyingleft.xml", ""},
};

// What the faery plays while it stands: its waits (a facing and a colour at most), its idle variants and the
// stops that end a flight. Each of them plays to its end before anything else is chosen.
bool IsStandingAnim(AnimationID eAnim) {
  const AnimationID eFacingAndColor = Animation::FACING_MASK | Animation::COLOR_MASK;
  const AnimationID eAction = eAnim & ~eFacingAndColor;
  const bool bPlainWait = (eAction & ~(Animation::WAIT | Animation::WAIT_HAPPY | Animation::WAIT_SAD)) == 0;
  return bPlainWait || eAction == Animation::WAIT_ANIM || eAction == Animation::LOOPING ||
         eAction == Animation::VIREVOLTE || eAction == Animation::STOP_FLYING;
}

// The flight animation for a direction (y grows downward); 0 when the direction names none.
AnimationID FlightFor(const TVec2& vDirection) {
  const float x = vDirection.x, y = vDirection.y;
  if (std::fabs(x) <= MGAnimatedFaery::kAxisBound) {
    if (y > 0.f) return Animation::WALK | Animation::FACE;
    if (y < 0.f) return Animation::WALK | Animation::BACK;
    return 0;
  }
  if (std::fabs(y) <= MGAnimatedFaery::kAxisBound) {
    if (x > 0.f) return Animation::WALK | Animation::RIGHT;
    if (x < 0.f) return Animation::WALK | Animation::LEFT;
    return 0;
  }
  if (x < 0.f) {
    if (y > 0.f) return Animation::WALK | Animation::FACE_LEFT;
    if (y < 0.f) return Animation::WALK | Animation::BACK_LEFT;
  } else if (x > 0.f) {
    if (y > 0.f) return Animation::WALK | Animation::FACE_RIGHT;
    if (y < 0.f) return Animation::WALK | Animation::BACK_RIGHT;
  }
  return 0;
}

// Drawn with the program's generator: mostly plain waiting, sometimes one of the three variants.
AnimationID ChooseIdle() {
  if (!g_pRandom) return Animation::WAIT | Animation::FACE;
  if (g_pRandom->RandFloat() >= MGAnimatedFaery::kIdleVariantChance) return Animation::WAIT | Animation::FACE;
  const float fVariant = 3.f * g_pRandom->RandFloat();
  if (fVariant < 1.f) return Animation::WAIT_ANIM;
  if (fVariant < 2.f) return Animation::LOOPING;
  return Animation::VIREVOLTE;
}

// The game's speed; one the configuration got wrong plays at the normal speed rather than backward or not at all.
float GameSpeed() {
  MGSettings* pSettings = MGSettings::GetInstance();
  const float fSpeed = pSettings ? pSettings->GetTimeSpeed() : 1.f;
  return std::isfinite(fSpeed) && fSpeed >= 0.f ? fSpeed : 1.f;
}

} // namespace

MGAnimatedFaery::MGAnimatedFaery() {
  const str sFolder = kFolder;
  for (const FaeryAnim& anim : kAnimsBeforeWaitAnim) AddAnim(sFolder + anim.sFile, anim.eAnim, -1.f, anim.sScript);
  std::list<str> lWaitAnimFiles;
  for (const char* sFile : kWaitAnimFiles) lWaitAnimFiles.push_back(sFolder + sFile);
  AddAnim(lWaitAnimFiles, Animation::WAIT_ANIM, -1.f, "", false);
  for (const FaeryAnim& anim : kAnimsAfterWaitAnim) AddAnim(sFolder + anim.sFile, anim.eAnim, -1.f, anim.sScript);
  // She is made as the game screen opens, and plays her flights, loops and twirls at any moment of play: each of
  // their pictures decoded in that frame made it the longest of the minute.
  TakeEveryAnimation();
  SetAnim(Animation::WAIT | Animation::FACE, true);
}

ErrorCodeID MGAnimatedFaery::Update(float fDt) {
  const MGIGame* pGame = MGIGame::Get();
  const bool bStopped = pGame && pGame->GetGameState() == GameState::PAUSED && !pGame->IsTutoDialogShown();
  GetAnimatedImage()->SetSpeed(bStopped ? 0.f : GameSpeed());
  return 0;
}

ErrorCodeID MGAnimatedFaery::UpdateAnim() {
  HX2DAnimatedImage* pImage = GetAnimatedImage();
  const AnimationID eCurrent = m_eCurrentAnim;
  const bool bStanding = m_vDirection.x == 0.f && m_vDirection.y == 0.f;
  if (bStanding && Animation::InGroup(eCurrent, Animation::PLAYED_ONCE_MASK) && !pImage->IsOnLastFrame()) return 0;

  if (m_vDirection.Length() != 0.f) {
    const AnimationID eFlight = FlightFor(m_vDirection);
    if (eFlight == 0 || (eCurrent & ~Animation::COLOR_MASK) == eFlight) return 0;
    HX2D_CALL(SetAnim( eFlight, true ));
    return 0;
  }

  if (ResolveCurrentAnimData() != 0) return 1;

  // A flight ends in the stop of its facing, which then plays to its end like any standing animation.
  if (eCurrent & Animation::WALK) {
    HX2D_REPORT(SetAnim( Animation::STOP_FLYING | ( eCurrent & Animation::FACING_MASK ), true ));
    return 0;
  }

  const bool bLastFrame = pImage->IsOnLastFrame();
  const bool bLastFile = m_pCurrentAnimData->IsLastFile();
  if ((bLastFrame && bLastFile) || !IsStandingAnim(eCurrent)) {
    HX2D_CALL(SetAnim( ChooseIdle(), true ));
    return 0;
  }
  if (bLastFrame) {
    m_pCurrentAnimData->NextFile();
    HX2D_CALL(SetAnim( m_eCurrentAnim, false ));
  }
  return 0;
}
