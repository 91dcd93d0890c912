// The villagers' and pets' data against what the game asks of it: every frame file the four kinds and the six pets
// play exists, has frame lines the engine counts, and cuts its sheet (made by the build) into frames that stand
// on their feet and are not empty; the portraits and the selection decal were made; every sound the sound
// configuration names exists for every kind; the characters' configuration defines every number and table a
// villager reads, with values the game can use; and every villager name and kind word is in both string tables.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/HX2DAnimationFrames.h"
#include "sdk/gfx/TImageData.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TStringTable.h"
#include "sdk/storage/TXmlNode.h"

namespace {

// The kinds' folders and file prefixes (the pixie's are "pixies"), and the files each registers, named as the
// kinds' code names them.
const char* const kKindFolders[] = {"dryade", "farfadet", "gnome", "pixies"};
const char* const kKindSuffixes[] = {
    "waitface", "waithappyface", "waitsadface", "waitanim", "waitsucessface", "walkleft", "walkface", "walkback",
    "walkfaceleft", "walkbackleft", "impossibleaction", "buildfaceleft", "buildbackleft", "danceface", "fleeface",
    "fleeback", "fleeleft", "fleefaceleft", "fleebackleft", "collectbackleft", "collectfaceleft", "ondragface",
    "draggedface", "dropface", "inspectbackleft", "inspectfaceleft", "playmusicface", "cleanbackleft",
    "cleanfaceleft", "scaredface", "waiteatface", "waitcarryobjectface", "waitcarryobjectback",
    "waitcarryobjectleft", "waitcarryobjectfaceleft", "waitcarryobjectbackleft", "waittalkface", "waittalkback",
    "waittalkleft", "waittalkfaceleft", "waittalkbackleft", "waitlaughtface", "waitlaughtback", "waitlaughtleft",
    "waitlaughtfaceleft", "waitlaughtbackleft",
};

// The pets' files, by folder.
const std::map<str, std::vector<str>> kPetFiles = {
    {"gerboise",
     {"gerboisewaitface", "gerboisewaitfacescratching", "gerboisewalkface", "gerboisewalkback", "gerboisewalkleft",
      "gerboisewalkbackleft", "gerboisewalkfaceleft"}},
    {"castor",
     {"castorwaitface", "castorwalkfrontward", "castorwalkback", "castorwalkleft", "castorwalkbackleft",
      "castorwalkfaceleft"}},
    {"hermine",
     {"herminewaitface", "herminewalkfrontward", "herminewalkback", "herminewalkleft", "herminewalkbackleft",
      "herminewalkfaceleft"}},
    {"rouge_gorge",
     {"rougegorgewaitface", "rougegorgewalkface", "rougegorgewalkback", "rougegorgewalkleft",
      "rougegorgewalkbackleft", "rougegorgewalkfaceleft"}},
    {"chimere",
     {"chimerewaitface", "chimerewalkface", "chimerewalkback", "chimerewalkleft", "chimerewalk3quartbackleft",
      "chimerewalk3quartfaceleft"}},
    {"spirit_pet",
     {"petspiritwaitface", "petspiritflyface", "petspiritflyback", "petspiritflyleft", "petspiritflybackleft",
      "petspiritflyfaceleft"}},
};

// The type words the "Character" constructor takes; names_<word> lists the names a new villager draws from.
const char* const kTypeWords[] = {"dryade", "farfadet", "gnome", "pixie"};

struct Frame {
  int x, y, w, h, ox, oy;
};

class CharacterDataTest : public ::testing::Test {
 protected:
  // A picture the build made, decoded once per test.
  const lw::TImageData* Picture(const str& path) {
    auto it = m_mPictures.find(path);
    if (it != m_mPictures.end()) return it->second.get();
    auto& slot = m_mPictures[path];
    str bytes, sError;
    if (!TFile::ReadAll(path, bytes)) {
      ADD_FAILURE() << path << " was not made by the build";
      return nullptr;
    }
    auto picture = std::make_unique<lw::TImageData>();
    if (!lw::TImageData::Decode(bytes, *picture, &sError, true)) {
      ADD_FAILURE() << path << ": " << sError;
      return nullptr;
    }
    slot = std::move(picture);
    return slot.get();
  }

  // Checks one frame file the game plays: the engine counts its frames, and each frame is a rectangle of its sheet
  // with something drawn in it and the origin at the feet, centred. Returns the frames.
  std::vector<Frame> CheckFrameFile(const str& path, int iCell) {
    std::vector<Frame> frames;
    unsigned int uiCounted = 0;
    EXPECT_EQ(HX2DCountAnimationFrames({path}, uiCounted), 0) << path << " is missing or has no frame line";
    TXmlNode doc;
    if (!TXmlNode::ParseFile(path, doc)) {
      ADD_FAILURE() << path << " is not XML";
      return frames;
    }
    TXmlNode root = doc.GetChild("animation");
    EXPECT_TRUE(root.IsValid()) << path;
    const str sheet = root.GetAttribute("sheet");
    const lw::TImageData* pSheet = Picture(sheet);
    for (const TXmlNode& node : root.GetChildren()) {
      if (node.GetName() != "frame") continue;
      auto attr = [&node](const char* name) { return std::stoi(node.GetAttribute(name, "-1")); };
      frames.push_back({attr("x"), attr("y"), attr("w"), attr("h"), attr("ox"), attr("oy")});
    }
    EXPECT_EQ(frames.size(), uiCounted) << path << ": one frame per line";
    for (size_t i = 0; i < frames.size(); ++i) {
      const Frame& f = frames[i];
      SCOPED_TRACE(path + " frame " + std::to_string(i));
      EXPECT_EQ(f.w, iCell);
      EXPECT_EQ(f.h, iCell);
      // Centred on the feet, near the bottom of the frame.
      EXPECT_EQ(f.ox, f.w / 2);
      EXPECT_GE(f.oy, f.h * 7 / 8);
      EXPECT_LT(f.oy, f.h);
      if (!pSheet) continue;
      if (f.x < 0 || f.y < 0 || f.x + f.w > pSheet->m_iWidth || f.y + f.h > pSheet->m_iHeight) {
        ADD_FAILURE() << "outside its sheet " << sheet;
        continue;
      }
      // Something is drawn, and the figure stands where the origin is: drawn pixels across the origin's column.
      int iDrawn = 0, iOnOriginColumn = 0;
      for (int y = f.y; y < f.y + f.h; ++y) {
        for (int x = f.x; x < f.x + f.w; ++x) {
          if (pSheet->AlphaAt(x, y) < 128) continue;
          ++iDrawn;
          if (std::abs(x - (f.x + f.ox)) <= 2) ++iOnOriginColumn;
        }
      }
      EXPECT_GT(iDrawn, f.w * f.h / 40) << "a nearly empty frame";
      EXPECT_GT(iOnOriginColumn, f.h / 8) << "the figure does not stand on its origin";
    }
    return frames;
  }

  std::unique_ptr<TLuaTable> Table(TScript& script, const str& name) {
    return std::unique_ptr<TLuaTable>(script.GetGlobalTable(name));
  }
  bool IsNumber(TScript& script, const str& name) {
    script.DoLuaString("gCheckedType = type(" + name + ")");
    return script.GetGlobalString("gCheckedType") == "number" && std::isfinite(script.GetGlobalNumber(name));
  }

  std::map<str, std::unique_ptr<lw::TImageData>> m_mPictures;
};

} // namespace

TEST_F(CharacterDataTest, EveryKindFrameFileCutsTheKindsSheetIntoStandingFrames) {
  for (const char* folder : kKindFolders) {
    std::set<str> sheets;
    for (const char* suffix : kKindSuffixes) {
      const str path = str("anim/characters/") + folder + "/" + folder + suffix + ".xml";
      ASSERT_TRUE(TFile::Exists(path)) << path;
      EXPECT_FALSE(CheckFrameFile(path, 128).empty()) << path;
      TXmlNode doc;
      ASSERT_TRUE(TXmlNode::ParseFile(path, doc));
      sheets.insert(doc.GetChild("animation").GetAttribute("sheet"));
    }
    // One sheet per kind, so a villager's animations share one picture.
    EXPECT_EQ(sheets.size(), 1u) << folder;
  }
}

TEST_F(CharacterDataTest, EveryPetFrameFileCutsThePetsSheetIntoStandingFrames) {
  size_t count = 0;
  for (const auto& [folder, files] : kPetFiles) {
    for (const str& file : files) {
      const str path = "anim/animals/" + folder + "/" + file + ".xml";
      ASSERT_TRUE(TFile::Exists(path)) << path;
      EXPECT_FALSE(CheckFrameFile(path, 64).empty()) << path;
      ++count;
    }
  }
  EXPECT_EQ(count, 37u);
}

TEST_F(CharacterDataTest, PortraitsAndTheSelectionDecalWereMade) {
  for (const char* folder : kKindFolders) {
    const lw::TImageData* pPortrait = Picture(str("backgrounds/hud/portrait_") + folder + ".png");
    ASSERT_NE(pPortrait, nullptr) << folder;
    EXPECT_EQ(pPortrait->m_iWidth, 96);
    EXPECT_EQ(pPortrait->m_iHeight, 96);
  }
  // The decal is asked for without its extension ("anim/ground_character_decal"); a ring on the ground is wider
  // than high.
  const lw::TImageData* pDecal = Picture("anim/ground_character_decal.png");
  ASSERT_NE(pDecal, nullptr);
  EXPECT_GT(pDecal->m_iWidth, pDecal->m_iHeight);
}

TEST_F(CharacterDataTest, EverySoundTheSoundConfigurationNamesExistsForEveryKind) {
  TScript script;
  ASSERT_TRUE(script.RunScript("config/sounds.cfg"));
  std::vector<str> files;
  for (const char* list : {"sound_dialogs", "sound_music"}) {
    std::unique_ptr<TLuaTable> pList = Table(script, list);
    ASSERT_NE(pList, nullptr) << list << " must be a table (a villager is not made without it)";
    EXPECT_GT(pList->GetSize(), 0) << list << " must not be empty";
    for (int i = 1; i <= pList->GetSize(); ++i) files.push_back(pList->GetString(i, ""));
  }
  for (const char* single : {"sound_laugh", "sound_drag", "sound_drop", "sound_impossible_action", "sound_escape"}) {
    files.push_back(script.GetGlobalString(single));
  }
  for (const char* folder : kKindFolders) {
    for (const str& file : files) {
      const str path = str("sounds/characters/") + folder + "/" + file;
      SCOPED_TRACE(path);
      ASSERT_NE(file, "");
      str bytes;
      ASSERT_TRUE(TFile::ReadAll(path, bytes)) << "was not made by the build";
      EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << "not an Ogg file";
    }
  }
}

TEST_F(CharacterDataTest, CharacterConfigurationDefinesEveryValueAVillagerReads) {
  TScript script;
  ASSERT_TRUE(script.RunScript("config/characters.cfg"));
  auto N = [&script](const str& name) { return script.GetGlobalNumber(name); };

  // Read when a villager is made.
  for (const char* name : {"character_walk_speed", "moral_limit_before_fleeing", "moral_limit_time_to_time",
                           "character_flee_speed", "hunger_to_set_after_scared", "liked_job_xp_ratio",
                           "disliked_job_xp_ratio", "fear_gauge_display_distance", "time_to_first_percent_level",
                           "time_to_display_tuto_visual"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(IsNumber(script, name));
    EXPECT_GE(N(name), 0.0);
  }
  EXPECT_GT(N("character_walk_speed"), 0.0);
  EXPECT_GT(N("character_flee_speed"), 0.0);
  for (const char* name : {"moral_limit_before_fleeing", "moral_limit_time_to_time", "hunger_to_set_after_scared"}) {
    EXPECT_LE(N(name), 100.0) << name << ": moral and hunger run from 0 to 100";
  }
  // The liked competence earns more than the usual and the disliked one less, still something.
  EXPECT_GE(N("liked_job_xp_ratio"), 100.0);
  EXPECT_LE(N("disliked_job_xp_ratio"), 100.0);
  EXPECT_GT(N("disliked_job_xp_ratio"), 0.0);

  // A musician's reach by music level 0 to 4: five radii, growing.
  std::unique_ptr<TLuaTable> pRadius = Table(script, "musician_influences_radius");
  ASSERT_NE(pRadius, nullptr);
  ASSERT_EQ(pRadius->GetSize(), 5);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_GT(pRadius->GetNumber(i, 0), i > 1 ? pRadius->GetNumber(i - 1, 0) : 0.0) << i;
  }

  // The experience of the four levels of each competence, growing; read for every villager and by the mastery test.
  for (const char* name : {"job_nature_level", "job_exploration_level", "job_knowledge_level", "job_music_level"}) {
    std::unique_ptr<TLuaTable> pLevels = Table(script, name);
    ASSERT_NE(pLevels, nullptr) << name;
    ASSERT_EQ(pLevels->GetSize(), 4) << name;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_GT(pLevels->GetNumber(i, 0), i > 1 ? pLevels->GetNumber(i - 1, 0) : 0.0) << name << " " << i;
    }
  }
  // What the levels 0 to 4 change.
  for (const char* prefix : {"experience_factor_level_", "knowledge_influence_on_xp_gained_level_",
                             "exploration_influence_on_spirit_resistance_level_", "exploration_influence_on_speed_level_",
                             "music_influence_on_moral_gained_level_"}) {
    for (int level = 0; level <= 4; ++level) {
      const str name = prefix + std::to_string(level);
      ASSERT_TRUE(IsNumber(script, name)) << name;
      EXPECT_GT(N(name), 0.0) << name;
    }
  }
  for (const char* name : {"liked_job_work_ratio", "disliked_job_work_ratio"}) {
    ASSERT_TRUE(IsNumber(script, name)) << name;
    EXPECT_GT(N(name), 0.0) << name;
  }
}

TEST_F(CharacterDataTest, EveryVillagerNameAndKindIsInBothStringTables) {
  TScript script;
  ASSERT_TRUE(script.RunScript("config/characters.cfg"));
  std::set<str> keys, names;
  for (const char* word : kTypeWords) {
    keys.insert(word);
    std::unique_ptr<TLuaTable> pNames = Table(script, str("names_") + word);
    ASSERT_NE(pNames, nullptr) << "names_" << word << ": no villager of that kind can be made without it";
    EXPECT_GT(pNames->GetSize(), 0) << word;
    for (int i = 1; i <= pNames->GetSize(); ++i) {
      const str name = pNames->GetString(i, "");
      EXPECT_NE(name, "") << word << " " << i;
      // Villagers are found by name: no two may share one, whatever their kinds.
      EXPECT_TRUE(names.insert(name).second) << name << " is drawn by two kinds";
    }
  }
  keys.insert(names.begin(), names.end());
  for (const char* language : {"en", "fr"}) {
    TStringTable table;
    ASSERT_TRUE(table.LoadStringTable(str("strings_") + language + ".xml")) << language;
    for (const str& key : keys) EXPECT_TRUE(table.HasString(key)) << key << " is missing in " << language;
  }
}
