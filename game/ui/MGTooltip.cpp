#include "game/ui/MGTooltip.h"

#include <algorithm>
#include <cstring>
#include <lua5.1/lua.hpp>
#include <memory>

#include "engine/core/HX2DError.h"
#include "game/core/MGGameScript.h"
#include "game/core/MGLabels.h"
#include "game/play/MGGame.h"
#include "game/play/MGPointerInput.h"
#include "game/quests/MGKnowledgeTree.h"
#include "game/ui/MGBottomHUD.h"
#include "game/ui/MGKnowledgeTomeWindow.h"
#include "game/ui/MGShopWindow.h"
#include "game/world/MGShopBackground.h"
#include "game/world/MGShopObject.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/LuaStackGuard.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"

namespace {

const char kBubble[] = "tooltip_window";
const char kBubbleText[] = "tooltip_text";
const char kHudBackground[] = "tooltip_background1";
const char kDarkBackground[] = "tooltip_background2";
// A knowledge node tells more than a name: its effect and its price.
const char kNodeBackground[] = "tooltip_background3";
const int kTextFlags = 5;
// The faery flies over the HUD: where she hides it, the HUD's window under her is meant.
const int kFaeryToHud = 600;

float ColourByte(double d) {
  if (!(d == d)) return 0.f;
  const double dByte = std::clamp(d * 255., 0., 255.);
  return static_cast<float>(static_cast<int>(dByte)) / 255.f;
}

lua_State* GameLuaState() {
  TScript* pScript = GameScript();
  return pScript ? pScript->GetState() : nullptr;
}

bool IsHost(const TWindow* pWindow) {
  return pWindow->IsKindOf(MGBottomHUD::ClassId()) || pWindow->IsKindOf(MGKnowledgeTomeWindow::ClassId());
}

const TWindow* HostOf(const TWindow* pWindow) {
  while (pWindow && !IsHost(pWindow)) pWindow = pWindow->GetParent();
  return pWindow;
}

// The bubble shows beside the pointer but is pushed back inside its host, often right under the pointer: it takes
// no pointer event, neither does its text, so that a press goes to the button it covers and the hover stays on it.
class TooltipBubble : public TImage {
 public:
  bool HitTest(const TPoint&) const override { return false; }
  bool PassesHitsToChildren() const override { return false; }
};

} // namespace

MGTooltip::MGTooltip() {
  m_Color = TColor(0.f, 0.f, 0.f, 1.f);
  m_pWindow = new TooltipBubble();
  m_pWindow->SetName(kBubble);
  m_pWindow->SetWindowSize(200, 40);
  m_pText = TText::Create("", m_pWindow->GetWindowWidth(), m_pWindow->GetWindowHeight(), kTextFlags, m_sFontName,
                          m_iFontSize, m_Color);
  if (m_pText) {
    m_pText->SetName(kBubbleText);
    m_pWindow->AdoptChild(m_pText);
  }
  LoadLook();
}

void MGTooltip::LoadLook() {
  if (m_bLookLoaded) return;
  // The menu adopts the tooltip before the game's script has its font: until then a look-up costs no allocation.
  lua_State* L = GameLuaState();
  if (!L) return;
  {
    lw::LuaStackGuard guard(L);
    // Through the guarded read: a script may make reading an undeclared global an error.
    lua_pushliteral(L, "tooltip_font");
    lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) return;
  }
  m_bLookLoaded = true;
  TScript* pScript = GameScript();
  std::unique_ptr<TLuaTable> pFont(pScript->GetGlobalTable("tooltip_font"));
  if (pFont) {
    m_sFontName = pFont->GetString(1, "");
    m_iFontSize = lw::ClampToInt(pFont->GetNumber(2, 0));
    std::unique_ptr<TLuaTable> pColour(pFont->GetTable(3));
    if (pColour) {
      m_Color = TColor(ColourByte(pColour->GetNumber(1, 0)), ColourByte(pColour->GetNumber(2, 0)),
                       ColourByte(pColour->GetNumber(3, 0)), ColourByte(pColour->GetNumber(4, 1)));
    }
  }
  const str sTexture = pScript->GetGlobalString(kHudBackground, "");
  if (!sTexture.empty() && m_pWindow->SetTexture(sTexture, 1.f)) {
    m_sShownBackground = kHudBackground;
    m_pWindow->SetWindowSize(m_pWindow->GetTexture()->GetWidth(), m_pWindow->GetTexture()->GetHeight());
  }
  if (m_pWindow->GetWindowWidth() <= 0 || m_pWindow->GetWindowHeight() <= 0) m_pWindow->SetWindowSize(200, 40);
  if (m_pText) {
    m_pText->SetFont(m_sFontName, m_iFontSize);
    m_pText->SetColor(m_Color);
    m_pText->SetWindowSize(m_pWindow->GetWindowWidth(), m_pWindow->GetWindowHeight());
  }
  m_sShownKey.clear();
}

MGTooltip::~MGTooltip() {
  Hide();
  delete m_pWindow;  // with its text
  m_pWindow = nullptr;
  m_pText = nullptr;
}

bool MGTooltip::IsShown() const { return m_pWindow && m_pWindow->GetParent(); }

void MGTooltip::Hide() {
  if (m_pWindow && m_pWindow->GetParent()) m_pWindow->GetParent()->OrphanChild(m_pWindow);
}

TPoint MGTooltip::Place(int iX, int iY, int iBubbleWidth, int iBubbleHeight, int iHostWidth, int iHostHeight) {
  TPoint at(iX + 15, iY + 25);
  if (at.x + iBubbleWidth > iHostWidth) at.x = iHostWidth - iBubbleWidth;
  if (at.y + iBubbleHeight > iHostHeight) at.y = iHostHeight - iBubbleHeight;
  return at;
}

void MGTooltip::SetTextOnce(const str& sKey, const str& sText) {
  if (!m_pText || (sKey == m_sShownKey && IsShown())) return;
  m_sShownKey = sKey;
  m_pText->SetText(sText);
  m_pText->SetWindowSize(m_pWindow->GetWindowWidth(), m_pWindow->GetWindowHeight());
  m_pText->SetTextFlags(kTextFlags);
}

void MGTooltip::Show(TWindow* pHost, const TPoint& point, const char* sBackgroundGlobal, const TColor& color) {
  TScript* pScript = GameScript();
  if (m_sShownBackground.compare(sBackgroundGlobal) != 0 || !IsShown()) {
    const str sTexture = pScript ? pScript->GetGlobalString(sBackgroundGlobal, "") : str();
    // The bubble takes the size of its picture: the pictures differ in size, as the texts they hold.
    if (!sTexture.empty() && m_pWindow->SetTexture(sTexture, 1.f)) {
      m_pWindow->SetWindowSize(m_pWindow->GetTexture()->GetWidth(), m_pWindow->GetTexture()->GetHeight());
      if (m_pText) m_pText->SetWindowSize(m_pWindow->GetWindowWidth(), m_pWindow->GetWindowHeight());
    }
    m_sShownBackground = sBackgroundGlobal;
    if (m_pText) m_pText->SetColor(color);
  }
  if (m_pWindow->GetParent() != pHost) {
    Hide();
    pHost->AdoptChild(m_pWindow);
  }
  const int iWidth = m_pWindow->GetWindowWidth(), iHeight = m_pWindow->GetWindowHeight();
  const int iHostWidth = pHost->GetWindowWidth(), iHostHeight = pHost->GetWindowHeight();
  // Once per host: the same bubble in the same host would say it again at every move.
  if ((iWidth >= iHostWidth || iHeight >= iHostHeight) && m_sWarned.insert("host " + pHost->GetName()).second) {
    HX2D_WARNING(lw::Format("the tooltip's bubble (%d x %d) is not smaller than the window \"%s\" it shows in "
                            "(%d x %d)",
                            iWidth, iHeight, pHost->GetName().c_str(), iHostWidth, iHostHeight)
                     .c_str());
  }
  const TPoint at = Place(point.x, point.y, iWidth, iHeight, iHostWidth, iHostHeight);
  m_pWindow->SetWindowPos(at.x, at.y);
}

bool MGTooltip::OnHover(TWindow* pWindow, const TPoint& point) {
  if (!pWindow || !m_pWindow) return false;
  // While the player's hand holds a villager or the map, no bubble comes: one shown as the hand passed over a
  // button stayed after the release (which is no move), over a HUD the pointer had left or rests on by chance.
  MGGame* pGame = MGGame::GetInstance();
  if (pGame && pGame->GetPointerInput().IsMouseButtonDown()) {
    Hide();
    return true;
  }
  TPoint at = point;
  bool bRemapped = false;
  if (pWindow->GetName() == "Faery") {
    // The faery over the HUD: the HUD's window under her.
    TWindow* pParent = pWindow->GetParent();
    TWindow* pHud = pParent ? pParent->GetChildWindow("bottomHUD", 1) : nullptr;
    at.y -= kFaeryToHud;
    TWindow* pUnder = pHud ? pHud->ChildWindowFromPoint(at) : nullptr;
    if (!pUnder || pUnder == pHud) {
      Hide();
      return true;
    }
    pWindow = pUnder;
    bRemapped = true;
  }
  if (pWindow == m_pWindow || pWindow == m_pText) return true;
  LoadLook();

  lua_State* L = GameLuaState();
  const char* pKey = nullptr;
  size_t uKey = 0;
  lw::LuaStackGuard guard(L);
  // The window's tooltip key, left on the stack while it is read; anything else is popped at once, so a deep
  // layout walked up to its host leaves one value on the stack, not one per level.
  const auto HasKey = [&](const TWindow* p) {
    m_sGlobalName.assign(p->GetName());
    m_sGlobalName += "_tooltip";
    lua_pushlstring(L, m_sGlobalName.data(), m_sGlobalName.size());
    lw::LuaSafeGetTable(L, LUA_GLOBALSINDEX);
    pKey = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &uKey) : nullptr;
    if (pKey != nullptr && uKey > 0) return true;
    lua_pop(L, 1);
    pKey = nullptr;
    return false;
  };
  const bool bOwnKey = L && HasKey(pWindow);
  // A knowledge node of the tome's tree page speaks for itself.
  if (L && !bOwnKey && !bRemapped && ShowKnowledgeNodeTooltip(pWindow, at)) return true;
  if (L && !bOwnKey && HostOf(pWindow)) {
    // A window without a tooltip of its own inside one that has one (a tab's name written on the tab) shows its
    // parent's. The host itself gives none to its children.
    TPoint up = at;
    for (TWindow* p = pWindow; !IsHost(p) && !IsHost(p->GetParent());) {
      if (!bRemapped) up = p->ClientToParent(up);
      p = p->GetParent();
      if (HasKey(p)) {
        pWindow = p;
        at = up;
        break;
      }
    }
  }
  if (pKey && uKey > 0 && std::strcmp(pKey, "Faery") != 0) {
    TWindow* pHost = pWindow;
    while (pHost && !IsHost(pHost)) {
      if (!bRemapped) at = pHost->ClientToParent(at);
      pHost = pHost->GetParent();
    }
    if (!pHost) {
      // The shop's own layout may share a name with the HUD's button to it: in the shop its objects are meant.
      if (pGame && pGame->GetGameState() == GameState::SHOP) return ShowShopObjectTooltip(pWindow, point);
      // Once per window: an error here would come back at every move, and stop every later save.
      if (m_sWarned.insert(pWindow->GetName()).second) {
        HX2D_WARNING(lw::Format("the window \"%s\" has a tooltip but sits in no HUD or tome",
                                pWindow->GetName().c_str()).c_str());
      }
      Hide();
      return false;
    }
    const bool bHud = !pHost->IsKindOf(MGKnowledgeTomeWindow::ClassId());
    if (uKey != m_sShownKey.size() || m_sShownKey.compare(0, uKey, pKey) != 0 || !IsShown()) {
      const str sKey(pKey, uKey);
      SetTextOnce(sKey, MGLabels::Get(sKey, ""));
    }
    Show(pHost, at, bHud ? kHudBackground : kDarkBackground,
         bHud ? TColor(0.f, 0.f, 0.f, 1.f) : TColor(1.f, 1.f, 1.f, 1.f));
    return true;
  }
  if (pGame && pGame->GetGameState() == GameState::SHOP) return ShowShopObjectTooltip(pWindow, point);
  Hide();
  return true;
}

bool MGTooltip::ShowKnowledgeNodeTooltip(TWindow* pWindow, const TPoint& point) {
  TWindow* pHost = pWindow;
  TPoint at = point;
  while (pHost && !IsHost(pHost)) {
    at = pHost->ClientToParent(at);
    pHost = pHost->GetParent();
  }
  MGGame* pGame = MGGame::GetInstance();
  if (!pHost || !pGame || !pHost->IsKindOf(MGKnowledgeTomeWindow::ClassId())) return false;
  const MGKnowledgeTree* pTree = MGKnowledgeTree::GetTreeOfNode(pWindow->GetName());
  if (!pTree) return false;
  // Composed at each move: the faerie held may change under a resting pointer, and with it what the node says.
  const str sText = pGame->GetKnowledgeTreeNodeText(pWindow->GetName(), pTree->GetCompetence());
  if (sText.empty()) return false;
  SetTextOnce(sText, sText);
  Show(pHost, at, kNodeBackground, TColor(1.f, 1.f, 1.f, 1.f));
  return true;
}

bool MGTooltip::ShowShopObjectTooltip(TWindow* pWindow, const TPoint& point) {
  MGShopWindow* pShop = MGShopWindow::GetInstance();
  MGShopBackground* pScene = MGShopBackground::GetInstance();
  // A box over the shop (an object's story, a question) has the pointer: nothing of the scene is pointed at through
  // it, and a bubble shown before it came goes.
  if (!pShop || !pScene || pWindow->FindParentModal() != pShop->FindParentModal()) {
    Hide();
    return true;
  }
  // In the shop window's parent's coordinates, as its objects stand.
  const TPoint at = pShop->ClientToParent(pShop->ScreenToClient(pWindow->ClientToScreen(point)));
  MGShopObject* pHovered = nullptr;
  for (MGShopObject* pObject : pScene->GetObjectsById()) {
    if (!pObject->HasFx() || !pObject->IsInDrawWindow()) continue;
    if (pObject->HitTestShown(at)) {
      pHovered = pObject;
      break;
    }
  }
  if (!pHovered) {
    Hide();
    return true;
  }
  if (!pHovered->IsCleanable() && !pHovered->IsVisible()) return true;
  const str sKey = (pHovered->IsCleanable() ? "Clean " : "") + pHovered->GetName();
  if (sKey != m_sShownKey || !IsShown()) {
    const str& sName = pHovered->GetName();
    SetTextOnce(sKey, pHovered->IsCleanable() ? MGLabels::Get("Clean", "") + " " + MGLabels::GetInSentence(sName)
                                              : MGLabels::Get(sName, ""));
  }
  Show(pShop, at, kDarkBackground, TColor(1.f, 1.f, 1.f, 1.f));
  return true;
}
