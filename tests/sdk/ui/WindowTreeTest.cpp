#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TSlider.h"
#include "sdk/ui/TText.h"
#include "sdk/ui/TTextEdit.h"
#include "sdk/ui/TWindow.h"

namespace {

TWindow* Add(TWindow* pParent, TWindow* pChild, const str& name, const TRect& rect = TRect(0, 0, 100, 100)) {
  pChild->SetName(name);
  pChild->SetWindowRect(rect);
  pParent->AdoptChild(pChild, true);
  return pChild;
}

TWindow* Add(TWindow* pParent, const str& name, const TRect& rect = TRect(0, 0, 100, 100)) {
  return Add(pParent, new TWindow(), name, rect);
}

class NameSpider : public TWindowSpider {
public:
  explicit NameSpider(const str& stop) : m_sStop(stop) {}
  bool Process(TWindow* w) override {
    m_vSeen.push_back(w->GetName());
    return w->GetName() != m_sStop;
  }
  str m_sStop;
  std::vector<str> m_vSeen;
};

} // namespace

TEST(WindowTreeTest, GetChildWindowSearchesDepthFirstWithinTheDepth) {
  TWindow root;
  TWindow* a = Add(&root, "a");
  TWindow* x = Add(a, "x");
  TWindow* deep = Add(x, "deep");
  TWindow* dupInA = Add(a, "dup");
  TWindow* b = Add(&root, "b");
  Add(b, "dup");
  TWindow* dupAtTop = Add(&root, "dup");

  struct Case {
    const char* name;
    int depth;
    TWindow* expected;
  } cases[] = {
      {"a", 1, a},          {"x", 1, nullptr},   {"x", 2, x},        {"deep", 2, nullptr}, {"deep", 3, deep},
      {"deep", -1, deep},   {"dup", -1, dupInA}, {"dup", 1, dupAtTop}, {"missing", -1, nullptr},
      {"a", 0, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root.GetChildWindow(c.name, c.depth), c.expected) << c.name << " depth " << c.depth;
  }
}

TEST(WindowTreeTest, ForEachChildVisitsInOrderAndStopsAtTheFirstRefusal) {
  TWindow root;
  TWindow* a = Add(&root, "a");
  Add(a, "a1");
  Add(a, "a2");
  Add(&root, "b");
  Add(&root, "c");

  NameSpider flat("");
  EXPECT_TRUE(root.ForEachChild(&flat, false));
  EXPECT_EQ(flat.m_vSeen, (std::vector<str>{"a", "b", "c"}));

  NameSpider deepWalk("");
  EXPECT_TRUE(root.ForEachChild(&deepWalk, true));
  EXPECT_EQ(deepWalk.m_vSeen, (std::vector<str>{"a", "a1", "a2", "b", "c"}));

  NameSpider stopping("a1");
  EXPECT_FALSE(root.ForEachChild(&stopping, true));
  EXPECT_EQ(stopping.m_vSeen, (std::vector<str>{"a", "a1"}));
}

TEST(WindowTreeTest, IsKindOfFollowsTheClassTree) {
  std::unique_ptr<TWindow> window(new TWindow()), image(new TImage()), text(new TText()), edit(new TTextEdit()),
      button(new TButton()), slider(new TSlider()), modal(new TModalWindow());
  struct Case {
    TWindow* w;
    TWindow::TypeId id;
    bool expected;
  } cases[] = {
      {edit.get(), TTextEdit::ClassId(), true},   {edit.get(), TText::ClassId(), true},
      {edit.get(), TWindow::ClassId(), true},     {edit.get(), TImage::ClassId(), false},
      {text.get(), TTextEdit::ClassId(), false},  {image.get(), TImage::ClassId(), true},
      {image.get(), TButton::ClassId(), false},   {button.get(), TButton::ClassId(), true},
      {button.get(), TText::ClassId(), false},    {slider.get(), TSlider::ClassId(), true},
      {modal.get(), TModalWindow::ClassId(), true}, {window.get(), TModalWindow::ClassId(), false},
      {window.get(), TWindow::ClassId(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.w->IsKindOf(c.id), c.expected) << c.w->GetTypeName();
}

TEST(WindowTreeTest, ThePointerLandsOnTheFrontmostShownWindowButNotInsideAButton) {
  TWindow root;
  root.SetWindowRect(TRect(0, 0, 400, 300));
  TWindow* back = Add(&root, "back", TRect(0, 0, 200, 200));
  TWindow* front = Add(&root, "front", TRect(100, 100, 300, 300));
  TWindow* inner = Add(front, "inner", TRect(10, 10, 50, 50));  // (110..150, 110..150) on the root
  TWindow* hidden = Add(&root, "hidden", TRect(0, 0, 400, 300));
  Add(hidden, "under_hidden", TRect(0, 0, 400, 300));
  hidden->SetEnabled(false);
  TButton* button = static_cast<TButton*>(Add(&root, new TButton(), "button", TRect(300, 0, 400, 50)));
  Add(button, "picture", TRect(0, 0, 100, 50));

  struct Case {
    TPoint p;
    TWindow* expected;
  } cases[] = {
      {TPoint(50, 50), back},      {TPoint(150, 150) /* both overlap */, front}, {TPoint(120, 120), inner},
      {TPoint(350, 20), button},   {TPoint(299, 299), front},                     {TPoint(300, 299), nullptr},
      {TPoint(250, 50), nullptr},  {TPoint(400, 300), nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root.ChildWindowFromPoint(c.p), c.expected) << c.p.x << "," << c.p.y;
  }
  // Showing a window again brings its children back under the pointer.
  hidden->SetEnabled(true);
  EXPECT_EQ(root.ChildWindowFromPoint(TPoint(50, 50))->GetName(), "under_hidden");
}

TEST(WindowTreeTest, PositionsAddUpThroughTheParents) {
  TWindow root;
  TWindow* a = Add(&root, "a", TRect(100, 50, 300, 250));
  TWindow* b = Add(a, "b", TRect(10, 20, 60, 70));
  EXPECT_EQ(b->ClientToScreen(TPoint(1, 2)), TPoint(111, 72));
  EXPECT_EQ(b->ScreenToClient(TPoint(111, 72)), TPoint(1, 2));
  EXPECT_EQ(b->ClientToParent(TPoint(1, 2)), TPoint(11, 22));
  EXPECT_EQ(b->GetScreenRect(), TRect(110, 70, 160, 120));
  b->SetWindowPos(0, 0);
  EXPECT_EQ(b->GetWindowRect(), TRect(0, 0, 50, 50));
  b->SetWindowSize(5, 6);
  EXPECT_EQ(b->GetWindowRect(), TRect(0, 0, 5, 6));
}

TEST(WindowTreeTest, AdoptionMovesWindowsAndRefusesLoops) {
  TWindow root;
  TWindow* a = Add(&root, "a");
  TWindow* b = Add(&root, "b");
  TWindow* c = Add(a, "c");

  b->AdoptChild(c, true);
  EXPECT_EQ(c->GetParent(), b);
  EXPECT_EQ(a->GetChildren().size(), 0u);

  // A window cannot become the child of its own descendant.
  c->AdoptChild(b, true);
  EXPECT_EQ(b->GetParent(), &root);
  EXPECT_EQ(c->GetChildren().size(), 0u);

  // Depth: front is drawn last, back first.
  a->SetWindowDepth(TWindow::kDepthFront);
  EXPECT_EQ(root.GetChildren().back(), a);
  a->SetWindowDepth(TWindow::kDepthBack);
  EXPECT_EQ(root.GetChildren().front(), a);

  // An orphan belongs to the caller.
  ASSERT_TRUE(b->OrphanChild(c));
  EXPECT_EQ(c->GetParent(), nullptr);
  EXPECT_FALSE(b->OrphanChild(c));
  delete c;
}

TEST(WindowTreeTest, TheEnabledBitIsTheOnlyFlagShowingAndHidingChanges) {
  TWindow w;
  w.SetFlags(0x100 | 0x4 | 0x1);
  w.SetEnabled(false);
  EXPECT_EQ(w.GetFlags(), 0x5u);
  EXPECT_FALSE(w.IsEnabled());
  w.SetEnabled(true);
  EXPECT_EQ(w.GetFlags(), 0x105u);

  TWindow root;
  TWindow* child = Add(&root, "child");
  root.SetEnabled(false);
  EXPECT_TRUE(child->IsEnabled());
  EXPECT_FALSE(child->IsShownOnScreen());
}
