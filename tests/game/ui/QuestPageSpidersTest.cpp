// The walks the quest page makes over its children: every quest button and every picture, without the page
// turners, and the one button under the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ui/MGAllImageSpider.h"
#include "game/ui/MGAllSpider.h"
#include "game/ui/MGWhoIsOnSpider.h"
#include "sdk/ui/TButton.h"
#include "sdk/ui/TImage.h"
#include "sdk/ui/TWindow.h"

namespace {

// A page with, in order: two quest buttons, the page turners (a button and a picture), two pictures and a plain
// window; every child 10 x 10, side by side.
class QuestPageSpidersTest : public ::testing::Test {
 protected:
  QuestPageSpidersTest() : m_pPage(std::make_unique<TWindow>()) {
    m_pPage->SetWindowRect(TRect(0, 0, 200, 20));
    Add(new TButton(), "Q01");
    Add(new TButton(), "previous_page");
    Add(new TImage(), "Q01_state");
    Add(new TButton(), "Q02");
    Add(new TImage(), "next_page");
    Add(new TImage(), "Q02_state");
    Add(new TWindow(), "frame");
  }
  void Add(TWindow* pChild, const char* pName) {
    const int iX = static_cast<int>(m_pPage->GetChildren().size()) * 10;
    pChild->SetName(pName);
    pChild->SetWindowRect(TRect(iX, 0, iX + 10, 10));
    m_pPage->AdoptChild(pChild);
  }
  static std::vector<str> Names(const std::vector<TWindow*>& vWindows) {
    std::vector<str> v;
    for (const TWindow* pWindow : vWindows) v.push_back(pWindow->GetName());
    return v;
  }
  TButton* Button(const char* pName) { return static_cast<TButton*>(m_pPage->GetChildWindow(pName, 1)); }

  std::unique_ptr<TWindow> m_pPage;
};

} // namespace

TEST_F(QuestPageSpidersTest, TheButtonsAndThePicturesAreGatheredInOrderWithoutThePageTurners) {
  MGAllSpider buttons;
  m_pPage->ForEachChild(&buttons, false);
  EXPECT_EQ(Names(buttons.m_vWindows), (std::vector<str>{"Q01", "Q02"}));
  MGAllImageSpider images;
  m_pPage->ForEachChild(&images, false);
  EXPECT_EQ(Names(images.m_vWindows), (std::vector<str>{"Q01_state", "Q02_state"}));
}

TEST_F(QuestPageSpidersTest, TheButtonUnderThePointerIsFoundAndNoneWhenThePointerRestsOnNoButton) {
  struct Case {
    const char* pHovered;  // the button the pointer moves over; null: none
    const char* pFound;
  };
  const Case kCases[] = {{nullptr, nullptr}, {"Q01", "Q01"}, {"Q02", "Q02"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pHovered ? c.pHovered : "none");
    for (const char* pName : {"Q01", "previous_page", "Q02"}) Button(pName)->OnMouseMove(TPoint(-5, -5));
    if (c.pHovered) Button(c.pHovered)->OnMouseMove(TPoint(5, 5));
    MGWhoIsOnSpider spider;
    m_pPage->ForEachChild(&spider, false);
    EXPECT_EQ(spider.m_pButton, c.pFound ? Button(c.pFound) : nullptr);
  }
}
