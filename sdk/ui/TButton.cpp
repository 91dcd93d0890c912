/*
 * Turns mouse events into presses and keeps the picture child that fits the current state enabled.
 * Init reads the style and builds the picture and label children. The mouse handlers go through
 * SetState, which calls StateUpdate when the state really changes. A press makes the button a
 * mouse listener until the release, with m_bTracking recording this; a release inside then calls
 * Press, which settles the on state before it runs the command.
 */
#include "sdk/ui/TButton.h"

#include "sdk/gfx/TTexture.h"
#include "sdk/script/LuaCall.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TWindowManager.h"
#include "sdk/ui/TWindowStyle.h"

namespace {
// The position in this array is the picture number used by the tables in ShowStatePicture, so the
// two must change together.
const char* const kStateNames[4] = {"image0", "image1", "image2", "image3"};

// Turns off the other radio buttons of a group.
class RadioGroupSpider : public TWindowSpider {
public:
  RadioGroupSpider(const TButton* pKeep, const str& group) : m_pKeep(pKeep), m_sGroup(group) {}
  bool Process(TWindow* pWindow) override {
    if (pWindow != m_pKeep && pWindow->IsKindOf(TButton::ClassId())) {
      TButton* pButton = static_cast<TButton*>(pWindow);
      // Groups are compared as plain text, so radio buttons with no group share the empty one and
      // switch each other off.
      if (pButton->GetKind() == TButton::kRadio && pButton->GetGroup() == m_sGroup) pButton->SetOn(false);
    }
    return true;
  }

private:
  const TButton* m_pKeep;
  str m_sGroup;
};
} // namespace

TButton::TButton() = default;

TButton::~TButton() {
  // A button destroyed between press and release is still registered as a listener and has to be
  // taken off the list first.
  if (m_bTracking) {
    if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->RemoveMouseListener(this);
  }
}

void TButton::Init(TWindowStyle& style) {
  TWindow::Init(style);
  str kind = style.GetString("kind", "push");
  if (kind == "toggle") {
    m_eKind = kToggle;
  } else if (kind == "radio") {
    m_eKind = kRadio;
  } else {
    m_eKind = kPush;
    if (kind != "push") {
      lw::ReportScriptError(lw::Format("button \"%s\": unknown kind \"%s\" (push, toggle or radio); taken as push",
                                       GetName().c_str(), kind.c_str()));
    }
  }
  m_sGroup = style.GetString("group", "");
  m_bOn = style.GetBool("on", false);

  m_Command.Load(style, "command");

  std::unique_ptr<TLuaTable> pImages(style.GetTable("images"));
  if (pImages) {
    // Each missing path falls back on an earlier one: { "a" } gives "a" four times, and { "a", "b"
    // } gives a, b, a, b.
    str up = pImages->GetString(1, "");
    str down = pImages->GetString(2, up);
    str paths[4] = {up, down, pImages->GetString(3, up), pImages->GetString(4, down)};
    for (int i = 0; i < 4; ++i) {
      TImage* pImage = new TImage();
      pImage->SetName(kStateNames[i]);
      pImage->SetWindowRect(TRect(0, 0, GetWindowWidth(), GetWindowHeight()));
      // With an empty path the child is still made, only without a texture. It therefore counts as
      // present in ShowStatePicture, and no fallback replaces it.
      if (!paths[i].empty()) pImage->SetTexture(paths[i]);
      AdoptChild(pImage, true);
    }
  }

  if (style.Has("text")) {
    TWindowManager* pManager = TWindowManager::GetInstance();
    str text = style.GetString("text", "");
    TText* pLabel = TText::Create(pManager ? pManager->TranslateLayoutText(text) : text, GetWindowWidth(),
                                  GetWindowHeight(), TText::kCenter | TText::kMiddle,
                                  style.GetString("font", TText::kDefaultFont),
                                  style.GetInt("size", TText::kDefaultSize), style.GetColor("color", TColor()));
    pLabel->SetName("text");
    AdoptChild(pLabel, true);
  }

  str mask = style.GetString("clickmask", "");
  if (!mask.empty()) SetClickMask(TTexture::Get(mask));
  // Must follow the creation of the pictures, which are found by name, and the reading of "on",
  // which helps to choose among them.
  ShowStatePicture();
}

void TButton::SetCommand(const TLuaFunction* pFunction) { m_Command.Set(pFunction); }

void TButton::SetCommand(const str& luaText) { m_Command.Set(luaText); }

bool TButton::HitTest(const TPoint& point) const {
  if (!TWindow::HitTest(point)) return false;
  if (!m_pClickMask || m_pClickMask->GetWidth() <= 0 || m_pClickMask->GetHeight() <= 0) return true;
  // Scales a position on the button to a mask pixel, multiplying first because the division is in
  // integers: x 120 on a button 200 wide with a mask 50 wide gives 120 * 50 / 200 = 30.
  int x = point.x * m_pClickMask->GetWidth() / GetWindowWidth();
  int y = point.y * m_pClickMask->GetHeight() / GetWindowHeight();
  return m_pClickMask->GetAlphaAt(x, y) > 0;
}

bool TButton::OnMouseDown(const TPoint& point) {
  if (!HitTest(point)) return false;
  m_bTracking = true;
  // Listening makes the release reach the button wherever it happens, so it never stays pressed.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->AddMouseListener(this);
  SetState(kMouseDown);
  return true;
}

bool TButton::OnMouseUp(const TPoint& point) {
  bool bInside = HitTest(point);
  // A release whose press did not start on this button never runs the command.
  if (!m_bTracking) return bInside;
  m_bTracking = false;
  // Tracking, listener and picture are settled before Press because the command may close the
  // button's own layer. Nothing after Press uses a member.
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->RemoveMouseListener(this);
  SetState(bInside ? kMouseHover : kMouseNormal);
  if (bInside) Press();
  return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
  bool bInside = HitTest(point);
  if (m_bTracking) {
    // Dragging off the button shows it released but keeps the press alive; coming back shows it
    // down again, and the place of the release decides.
    SetState(bInside ? kMouseDown : kMouseNormal);
    return true;
  }
  SetState(bInside ? kMouseHover : kMouseNormal);
  return bInside;
}

bool TButton::OnMouseLeave() {
  // During a press the picture is left to OnMouseMove and OnMouseUp.
  if (!m_bTracking) SetState(kMouseNormal);
  return true;
}

bool TButton::Press() {
  if (m_eKind == kToggle) {
    SetOn(!m_bOn);
  } else if (m_eKind == kRadio) {
    TWindow* pScope = FindParentModal();
    // The group is searched from the modal parent, or from the direct parent when there is none.
    // With neither, this button still turns on.
    if (!pScope) pScope = GetParent();
    if (pScope) {
      RadioGroupSpider spider(this, m_sGroup);
      pScope->ForEachChild(&spider, true);
    }
    SetOn(true);
  }
  // Runs last, so the command sees the new on state.
  return m_Command.Run(this);
}

void TButton::SetState(EMouseState eState) {
  if (eState == m_eMouseState) return;
  EMouseState ePrevious = m_eMouseState;
  // Stored before the call, because ShowStatePicture reads the member and not the arguments of
  // StateUpdate.
  m_eMouseState = eState;
  StateUpdate(eState, ePrevious);
}

void TButton::StateUpdate(EMouseState eNew, EMouseState ePrevious) {
  ShowStatePicture();
}

void TButton::SetOn(bool bOn) {
  if (bOn == m_bOn) return;
  m_bOn = bOn;
  ShowStatePicture();
}

void TButton::ShowStatePicture() {
  // Pressing shows the look the button is about to take: an "on" button pressed looks up.
  static const int kPicture[2][3] = {{0, 1, 2}, {1, 0, 3}};
  // The picture to try when the wanted one has no child: 3 leads to 1, then to 0, and -1 ends the
  // search. An "on" button under the pointer wants 3, and shows 1 if only "image0" and "image1"
  // exist.
  static const int kFallback[4] = {-1, 0, 0, 1};
  TWindow* pictures[4];
  bool bAny = false;
  for (int i = 0; i < 4; ++i) {
    pictures[i] = GetChildWindow(kStateNames[i], 1);
    bAny = bAny || pictures[i];
  }
  if (!bAny) return;
  int index = kPicture[m_bOn ? 1 : 0][m_eMouseState];
  while (index >= 0 && !pictures[index]) index = kFallback[index];
  for (int i = 0; i < 4; ++i) {
    // If the search ended at -1, no index matches and the pictures that do exist are all disabled.
    if (pictures[i]) pictures[i]->SetEnabled(i == index);
  }
  if (TWindowManager* pManager = TWindowManager::GetInstance()) pManager->InvalidateScreen();
}
