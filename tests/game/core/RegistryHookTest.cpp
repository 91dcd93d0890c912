#include "game/core/MGRegistryHook.h"

#include <gtest/gtest.h>

namespace {

int g_iFirstCalls = 0;
int g_iSecondCalls = 0;
void CountFirst(HX2DObject*) { ++g_iFirstCalls; }
void CountSecond(HX2DObject*) { ++g_iSecondCalls; }
using FirstHook = MGRegistryHook<&CountFirst>;
using SecondHook = MGRegistryHook<&CountSecond>;

// The registry's hook in place before the test, put back after it whatever the test did.
class RegistryHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pfnBefore = HX2DObjectManager::GetUnregisterHook();
    HX2DObjectManager::SetUnregisterHook(nullptr);
    g_iFirstCalls = g_iSecondCalls = 0;
  }
  void TearDown() override {
    SecondHook::Remove();
    FirstHook::Remove();
    HX2DObjectManager::SetUnregisterHook(m_pfnBefore);
  }
  HX2DObjectManager::UnregisterHook m_pfnBefore = nullptr;
};

// A hook that could not be taken out (another was installed over it) and is installed again stays one link of the
// chain: each hook is called once per object, and the chain ends.
TEST_F(RegistryHookTest, InstallingAHookStillInTheChainLeavesTheChainAsItIs) {
  FirstHook::Install();
  SecondHook::Install();
  const HX2DObjectManager::UnregisterHook pfnFront = HX2DObjectManager::GetUnregisterHook();
  FirstHook::Remove();
  EXPECT_EQ(HX2DObjectManager::GetUnregisterHook(), pfnFront) << "the hook over it keeps calling it";
  FirstHook::Install();
  ASSERT_EQ(HX2DObjectManager::GetUnregisterHook(), pfnFront) << "linked in front again, it would call itself";
  pfnFront(nullptr);
  EXPECT_EQ(g_iFirstCalls, 1);
  EXPECT_EQ(g_iSecondCalls, 1);

  // Taken out front first, the chain is empty again and the hook installs anew.
  SecondHook::Remove();
  FirstHook::Remove();
  EXPECT_EQ(HX2DObjectManager::GetUnregisterHook(), nullptr);
  FirstHook::Install();
  ASSERT_NE(HX2DObjectManager::GetUnregisterHook(), nullptr);
  HX2DObjectManager::GetUnregisterHook()(nullptr);
  EXPECT_EQ(g_iFirstCalls, 2);
  EXPECT_EQ(g_iSecondCalls, 1);
}

} // namespace
