#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "sdk/backend/headless/HeadlessBackend.h"
#include "sdk/core/TAnimTask.h"
#include "sdk/core/TPlatform.h"

namespace {

class Task : public TAnimTask {
 public:
  bool Animate() override {
    m_vRuns.push_back(TAnimTask::GetTime());
    return m_fnStep ? m_fnStep() : true;
  }
  std::vector<uint32_t> m_vRuns;
  std::function<bool()> m_fnStep;
};

std::unique_ptr<TPlatform> Headless(int frames) {
  auto backend = std::make_unique<lw::HeadlessBackend>();
  str error;
  backend->Init(lw::BackendOptions(), error);
  return std::make_unique<TPlatform>(std::move(backend), frames);
}

void RunFrames(TPlatform& platform) {
  TEvent ev;
  while (platform.GetEvent(&ev) && ev.type != TEvent::kQuit) {
  }
}

} // namespace

TEST(AnimTaskTest, TasksRunAtTheirPeriodOnTheFramePump) {
  auto platform = Headless(6);  // frames at 0, 16, ... 80 ms
  Task every16, every40, once, paused;
  every16.SetDelay(16, true, true, false);
  every40.SetDelay(40, true, false, false);
  once.SetDelay(16, false, true, false);
  paused.SetDelay(16, true, true, true);
  for (Task* t : {&every16, &every40, &once, &paused}) platform->AdoptTask(t);
  RunFrames(*platform);
  EXPECT_EQ(every16.m_vRuns, (std::vector<uint32_t>{0, 16, 32, 48, 64, 80}));
  // Not before its first period (due at 40), then due at 80, not 40 after the frame that ran it.
  EXPECT_EQ(every40.m_vRuns, (std::vector<uint32_t>{48, 80}));
  EXPECT_EQ(once.m_vRuns.size(), 1u);
  EXPECT_FALSE(once.IsAdopted());
  EXPECT_TRUE(paused.m_vRuns.empty());
}

// The game's 33 ms task on the platform's 16 ms frames: 30 runs a second, every second frame and now and then the
// third, as on a 60 Hz screen; never twice in a frame, and after a stall it starts again from then, without running
// for the periods it missed.
TEST(AnimTaskTest, ATaskKeepsItsPeriodOnFramesThatDoNotDivideIt) {
  auto platform = Headless(63);  // frames at 0, 16, ... 992 ms
  Task every33;
  every33.SetDelay(33, true, true, false);
  platform->AdoptTask(&every33);
  RunFrames(*platform);
  ASSERT_EQ(every33.m_vRuns.size(), 31u);  // due at 0, 33, ... 990
  for (size_t i = 1; i < every33.m_vRuns.size(); ++i) {
    const uint32_t uGap = every33.m_vRuns[i] - every33.m_vRuns[i - 1];
    EXPECT_TRUE(uGap == 32 || uGap == 48) << "run " << i << " came " << uGap << " ms after the last";
  }

  auto stalled = Headless(5);
  Task late;
  late.SetDelay(33, true, true, false);
  stalled->AdoptTask(&late);
  auto* pBackend = static_cast<lw::HeadlessBackend*>(stalled->GetBackend());
  // After the first frame, which runs it at 0, a stall: the next frames come at 500, 516, 532 and 548.
  stalled->AddFrameCallback([&](uint32_t uNow) {
    if (uNow == 0) pBackend->Advance(500);
  });
  RunFrames(*stalled);
  EXPECT_EQ(late.m_vRuns, (std::vector<uint32_t>{0, 500, 548}));
}

// A task that sets its own period as it runs (the game window does, from the loading's every frame to the game's
// 33 ms) counts it from then; one held paused runs at the first frame it is let go, then keeps its period from there.
TEST(AnimTaskTest, APeriodSetWhileRunningOrAPauseLiftedCountsFromThen) {
  auto platform = Headless(12);  // frames at 0, 16, ... 176 ms
  Task switching;
  switching.SetDelay(1, true, true, false);
  switching.m_fnStep = [&] {
    if (switching.m_vRuns.size() == 2) switching.SetDelay(33, true, false, false);
    return true;
  };
  Task held;
  held.SetDelay(33, true, true, true);
  platform->AddFrameCallback([&](uint32_t uNow) {
    if (uNow == 64) held.SetPaused(false);
  });
  platform->AdoptTask(&switching);
  platform->AdoptTask(&held);
  RunFrames(*platform);
  // Every frame, then due 33 after the run at 16 (49), and on from there (82, 115, 148).
  EXPECT_EQ(switching.m_vRuns, (std::vector<uint32_t>{0, 16, 64, 96, 128, 160}));
  // Let go after the frame at 64 had run its tasks: first at 80, then due at 113, 146.
  EXPECT_EQ(held.m_vRuns, (std::vector<uint32_t>{80, 128, 160}));
}

TEST(AnimTaskTest, TasksMayEndOrphanOrDeleteThemselves) {
  auto platform = Headless(4);
  Task ends;
  int endsRuns = 0;
  ends.m_fnStep = [&] { return ++endsRuns < 2; };
  Task orphaned;
  orphaned.m_fnStep = [&] {
    platform->OrphanTask(&orphaned);
    return true;
  };
  auto* selfDeleting = new Task();
  // Nothing of the closure may be touched once the task (which owns it) is gone.
  selfDeleting->m_fnStep = [&selfDeleting] {
    Task* p = selfDeleting;
    selfDeleting = nullptr;
    delete p;
    return true;
  };
  Task survivor;
  for (Task* t : {&ends, &orphaned, selfDeleting, &survivor}) platform->AdoptTask(t);
  RunFrames(*platform);
  EXPECT_EQ(endsRuns, 2);
  EXPECT_FALSE(ends.IsAdopted());
  EXPECT_EQ(orphaned.m_vRuns.size(), 1u);
  EXPECT_EQ(selfDeleting, nullptr);
  EXPECT_EQ(survivor.m_vRuns.size(), 4u);

  // A task deleted while adopted leaves the platform; the platform going first leaves tasks unadopted.
  auto dying = std::make_unique<Task>();
  platform->AdoptTask(dying.get());
  dying.reset();
  EXPECT_FALSE(platform->OrphanTask(nullptr));
  platform.reset();
  EXPECT_FALSE(survivor.IsAdopted());
}
