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
  // Not before its first period, then at most once a frame.
  EXPECT_EQ(every40.m_vRuns, (std::vector<uint32_t>{48}));
  EXPECT_EQ(once.m_vRuns.size(), 1u);
  EXPECT_FALSE(once.IsAdopted());
  EXPECT_TRUE(paused.m_vRuns.empty());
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
