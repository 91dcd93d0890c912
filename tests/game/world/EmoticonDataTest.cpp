// The shipped emoticon tables against what the display asks of them: every table the program names is there,
// every still picture exists with its ".png" and has the "_msg.png" icon a message turns it into, and every
// animated one is a frame file with frames and a script that exists.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "sdk/gfx/TAnimatedTexture.h"
#include "sdk/gfx/TTexture.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/storage/TFile.h"
#include "support/EngineFixture.h"

namespace {

// The tables the program itself shows from (the quest elements name others, which the walk below covers too).
const char* const kProgramTables[] = {
    "emoticone_happy",         "emoticone_very_happy",       "emoticone_sad",
    "emoticone_not_enough_characters",                      "emoticon_character_available",
    "emote_action_collecte",   "emoticon_drag_on_spirit",    "emoticon_drag_on_spirit_no",
    "emoticon_collection",     "emoticon_fight_spirit",      "emote_nature_lvlup",
    "emote_exploration_lvlup", "emote_savoir_lvlup",         "emote_musique_lvlup",
    "emoticon_end",            "emoticon_hungry",            "emoticon_fear",
};

// What a quest element shows when a villager takes its job or is refused it, for every competence.
const char* const kQuestElementTables[] = {
    "emoticone_ok", "emoticone_no", "emoticone_too_many_characters", "emoticon_deposit_object",
    "emote_action_reparer", "emote_action_nettoyer", "emoticon_musique", "emoticon_sow", "emoticon_inspect",
    "emote_banquet_drag_over", "emote_banquet_drag_over_no", "emote_banquet_drag_over_no_tome",
};
const char* const kCompetenceSuffixes[] = {"_nature", "_exploration", "_savoir", "_musique"};
const char* const kRefusals[] = {"", "_no", "_no_tome", "_max"};

} // namespace

class EmoticonDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(Script()->DoLuaString("gBefore = {} for k in pairs(_G) do gBefore[k] = true end"));
    ASSERT_TRUE(Script()->RunScript("config/emoticons.cfg"));
    ASSERT_TRUE(Script()->DoLuaString(R"(
      local entries = {}
      for name, value in pairs(_G) do
        if not gBefore[name] and type(value) == "table" and name ~= "emoticon_text_color" then
          for _, entry in ipairs(value) do
            if type(entry) == "string" then
              entries[#entries + 1] = { table = name, picture = entry }
            elseif type(entry) == "table" and type(entry[1]) == "string" and type(entry[2]) == "string" then
              entries[#entries + 1] = { table = name, picture = entry[1], script = entry[2] }
            else
              entries[#entries + 1] = { table = name, bad = true }
            end
          end
        end
      end
      gEntries = entries)"));
  }

  struct Entry {
    str sTable, sPicture, sScript;
    bool bBad;
  };
  std::vector<Entry> Entries() {
    std::vector<Entry> vEntries;
    std::unique_ptr<TLuaTable> pEntries(Script()->GetGlobalTable("gEntries"));
    for (int i = 1; pEntries && i <= pEntries->GetSize(); ++i) {
      std::unique_ptr<TLuaTable> pEntry(pEntries->GetTable(i));
      vEntries.push_back({pEntry->GetString("table", ""), pEntry->GetString("picture", ""),
                          pEntry->GetString("script", ""), pEntry->GetBoolean("bad", false)});
    }
    return vEntries;
  }
};

TEST_F(EmoticonDataTest, EveryTableTheProgramShowsFromIsThere) {
  std::set<str> sTables;
  for (const Entry& entry : Entries()) sTables.insert(entry.sTable);
  for (const char* sTable : kProgramTables) EXPECT_EQ(sTables.count(sTable), 1u) << sTable;
  for (const char* sTable : kQuestElementTables) EXPECT_EQ(sTables.count(sTable), 1u) << sTable;
  for (const char* sSuffix : kCompetenceSuffixes)
    for (const char* sRefusal : kRefusals) {
      const str sTable = str("emote") + sSuffix + sRefusal;
      EXPECT_EQ(sTables.count(sTable), 1u) << sTable;
    }
  std::unique_ptr<TLuaTable> pFight(Script()->GetGlobalTable("emoticon_fight_spirit"));
  ASSERT_NE(pFight, nullptr);
  // The fight shows one of six steps.
  EXPECT_GE(pFight->GetSize(), 6);
}

TEST_F(EmoticonDataTest, EveryPictureItNamesExists) {
  const std::vector<Entry> vEntries = Entries();
  ASSERT_GT(vEntries.size(), 20u);
  for (const Entry& entry : vEntries) {
    SCOPED_TRACE(entry.sTable + ": " + entry.sPicture);
    ASSERT_FALSE(entry.bBad);
    if (entry.sScript.empty()) {
      // The "_msg" icon is made from the name up to its first full stop: the name must carry its extension.
      ASSERT_GE(entry.sPicture.size(), 4u);
      EXPECT_EQ(entry.sPicture.substr(entry.sPicture.size() - 4), ".png");
      EXPECT_NE(TTexture::Get(entry.sPicture), nullptr);
      const size_t uDot = entry.sPicture.find('.', entry.sPicture.find_last_of('/') + 1);
      const str sIcon = entry.sPicture.substr(0, uDot) + "_msg.png";
      EXPECT_NE(TTexture::Get(sIcon), nullptr) << sIcon;
    } else {
      std::shared_ptr<TAnimatedTexture> pAnimation = TAnimatedTexture::Get(entry.sPicture);
      ASSERT_NE(pAnimation, nullptr);
      EXPECT_GT(pAnimation->GetNumFrames(), 1);
      EXPECT_TRUE(TFile::Exists(entry.sScript)) << entry.sScript;
    }
  }
}
