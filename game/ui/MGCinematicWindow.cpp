/*
 * Plays one looping piece of music across a series of page windows and turns a click into a press
 * of "next". The music is held in a static, so it outlives the page that started it.
 */
#include "game/ui/MGCinematicWindow.h"

#include "engine/core/HX2DError.h"
#include "sdk/assets/TAssetMap.h"
#include "sdk/sound/TSound.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TWindowStyle.h"

std::shared_ptr<TSoundInstance> MGCinematicWindow::s_pMusic;

MGCinematicWindow::~MGCinematicWindow() {
  m_Globals.Clear();
  // Other pages leave the music running for the page that follows.
  if (m_bLast) KillMusic();
}

void MGCinematicWindow::KillMusic() {
  if (s_pMusic) s_pMusic->Kill();
  s_pMusic.reset();
}

void MGCinematicWindow::Init(TWindowStyle& style) {
  m_bDrawn = false;
  TWindow::Init(style);
  m_bLast = style.GetBool("last", false);
  if (style.GetBool("first", false)) {
    // A story started again while its music still plays: the old loop would play on out of reach.
    KillMusic();
    TAssetMap assets;
    std::shared_ptr<TSound> pMusicRef =
        assets.GetSound(lw::Format("%s?group=%d", style.GetString("music", "").c_str(), SoundGroup::MUSIC));
    if (pMusicRef == NULL) {
      // KillMusic has already emptied s_pMusic, so a story whose sound is not found runs silent.
      HX2D_WARNING("pMusicRef != NULL");
    } else {
      s_pMusic = pMusicRef->Play(true);
    }
  }
  m_Globals.BindFunction("KillMusic", &MGCinematicWindow::KillMusic);
}

bool MGCinematicWindow::OnMouseDown(const TPoint& point) {
  if (m_bDrawn) {
    if (TButton* pNext = MG_REQUIRE_CHILD(TButton, this, "next")) pNext->Press();
  }
  return true;
}
