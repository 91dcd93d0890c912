// A villager's block of the save game: the lines it writes, and a villager rebuilt from them that writes them again.
#include <gtest/gtest.h>

#include "engine/core/HX2DObjectManager.h"
#include "game/world/MGDryade.h"
#include "game/world/MGGnome.h"
#include "game/world/MGPixies.h"
#include "game/world/MGStaticObject.h"
#include "sdk/script/LuaQuote.h"
#include "tests/engine/core/RegistryFixture.h"
#include "tests/game/ai/SpiritFixture.h"

namespace {

// Villagers among the things a villager's block may name: a spirit it fights, a villager who protects it, an object
// it carries.
class CharacterSaveTest : public SpiritTest {
 protected:
  str Save(HX2DObject& object) {
    // Starts as a failure, so a save that never sets its result does not pass for a success.
    ErrorCodeID result = 1;
    str sText = SaveToText(object, &result);
    EXPECT_EQ(result, 0) << ReadLog();
    return sText;
  }
};

TEST_F(CharacterSaveTest, TheBlockListsWhatTheVillagerIsAndEndsWithItsKind) {
  // The competences out of order, a gauge that does not survive six decimals, no link to anything.
  MGPixies* pPixie = MakeVillager<MGPixies, MGPixiesDesc>(
      "{ moral = 42.5, color = 3, draggable = false, metiers = { music = { level = 2, gauge = 0.1234567 }, "
      "nature = { level = 1 }, knowledge = { level = 0 }, exploration = { level = 4 } } }",
      "Fern \"the\" quick");
  // An ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(pPixie, nullptr) << ReadLog();
  const str sSaved = Save(*pPixie);

  // The quotes inside the name are escaped, so that Lua reads the line back as one string.
  EXPECT_NE(sSaved.find("name = \"Fern \\\"the\\\" quick\",\n"), str::npos) << sSaved;
  // The line break in front ties the key to the start of a line, so a longer key that ends in the
  // same word cannot match.
  EXPECT_NE(sSaved.find("\nmoral = 42.500000,\n"), str::npos) << sSaved;
  EXPECT_NE(sSaved.find("\ncolor = 3,\n"), str::npos) << sSaved;
  // One unbroken piece of text fixes the order as well as the values. The table gives music first,
  // yet the save lists nature, exploration, knowledge, music. The gauge 0.1234567 is rounded to
  // 0.123457. The piece stops before the value of currentimprovement, which is left open.
  EXPECT_NE(sSaved.find("\ndraggable = \"false\",\npickable = \"true\",\nmetiers =\n{\n"
                        "nature =\n{\nlevel = 1,\ngauge = 0.000000\n},\n"
                        "exploration =\n{\nlevel = 4,\ngauge = 0.000000\n},\n"
                        "knowledge =\n{\nlevel = 0,\ngauge = 0.000000\n},\n"
                        "music =\n{\nlevel = 2,\ngauge = 0.123457\n},\n},\n"
                        "firstpercenttimer = false,\ncurrentimprovement = "),
            str::npos)
      << sSaved;
  // Nothing carried, no spirit fought, no protector: none of the three name lines.
  for (const char* sKey : {"takenobject", "attacked_spirit", "protecting_character"})
    EXPECT_EQ(sSaved.find(sKey), str::npos) << sKey;
  // The pixie's word in a save is "pixie", though its folders are "pixies".
  ASSERT_GE(sSaved.size(), 16u);
  // The expected line is 16 characters long, its line break included. The size check before it
  // matters because a shorter text would make the unsigned subtraction wrap around.
  EXPECT_EQ(sSaved.substr(sSaved.size() - 16), "type = \"pixie\",\n");
}

TEST_F(CharacterSaveTest, SavedLinesRunBackIntoTheSameVillager) {
  // What a villager's links may name.
  MakeZone("Z_field", -400, -300, 400, 300);
  // The spirit, the pixie and the basket are made before any villager, because the last case's
  // table refers to them by name.
  MGSpirit* pSpirit = MakeSpiritAt(0, 0);
  ASSERT_NE(pSpirit, nullptr) << ReadLog();
  ASSERT_NE(MakePixie("Lark", 30, 0), nullptr) << ReadLog();
  ASSERT_NE(Build<MGStaticObject>("{ name = 'ST_basket', image = '" + WritePicture("basket", 20, 20) + "' }",
                                  Class::MG_STATIC_OBJECT, &MGStaticObject::LoadFromLua),
            nullptr)
      << ReadLog();
  // The spirit is named through its brain, and the name is quoted by LuaQuote as the save does.
  // Ending on the draggable key pins the three links as neighbours, in this order, just before it.
  const str sLinks = "takenobject = \"ST_basket\",\nattacked_spirit = " + lw::LuaQuote(pSpirit->GetBrain()->GetName()) +
                     ",\nprotecting_character = \"Lark\",\ndraggable = ";

  const struct {
    const char* sWhat;
    str sTable;
    // A part of the saved lines the case is about; empty: none in particular.
    str sSavedPart;
  } kCases[] = {
      {"an empty table", "{}", ""},
      {"a tired gnome", "{ moral = 12.3456789, hunger_start = 3.25, hunger_limit = 30, transport_food = 7.5, "
                        "feed_collectTime = 4, feed_gather_factor = 2, feed_eat_factor = 1.5 }", ""},
      {"a gnome placed with its pet", "{ positionX = 40, positionY = -20, animal_positionX = 55, animal_positionY = -5, "
                                      "pickable = 'false' }", ""},
      {"a gnome half way into a level", "{ metiers = { nature = { level = 3, gauge = 17.75 }, music = { level = 1 } }, "
                                        "timetofirstpercentnature = 1200, currentimprovement = 1 }", ""},
      {"a gnome on its way to a first percent", "{ firstpercenttimer = true, firstpercentLeftTime = 250 }",
       "\nfirstpercenttimer = true,\nfirstpercentLeftTime = 250.000000,\nfirstpercentpaused = false,\n"},
      {"a gnome whose first percent waits", "{ firstpercenttimer = true, firstpercentLeftTime = 75.5, "
                                            "firstpercentpaused = true }",
       "\nfirstpercenttimer = true,\nfirstpercentLeftTime = 75.500000,\nfirstpercentpaused = true,\n"},
      {"a gnome carrying, fighting and protected", "{ takenobject = 'ST_basket', attacked_spirit = " +
                                                       lw::LuaQuote(pSpirit->GetBrain()->GetName()) +
                                                       ", protecting_character = 'Lark' }",
       sLinks},
  };
  for (const auto& c : kCases) {
    MGGnome* pGnome = MakeVillager(c.sTable);
    ASSERT_NE(pGnome, nullptr) << c.sWhat << ReadLog();
    // PostCreate follows Create on both the first villager and the rebuilt one, so the two saves
    // are taken at the same stage of life.
    ASSERT_EQ(pGnome->PostCreate(), 0) << c.sWhat << ReadLog();
    const str sSaved = Save(*pGnome);
    // An empty part is found at position 0, so cases without one pass this check and rest on the
    // round trip alone.
    EXPECT_NE(sSaved.find(c.sSavedPart), str::npos) << c.sWhat << "\n" << sSaved;
    // The rebuilt villager bears the same name, so the first has to leave the registry before it
    // is made.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pGnome->GetID()), 0) << c.sWhat;
    // The block is a bare list of keys; the braces turn it into the table that MakeVillager
    // expects.
    MGGnome* pAgain = MakeVillager("{\n" + sSaved + "}");
    ASSERT_NE(pAgain, nullptr) << c.sWhat << ReadLog();
    ASSERT_EQ(pAgain->PostCreate(), 0) << c.sWhat << ReadLog();
    // Compares save with save, not with the original table. A moral of 12.3456789 loses digits in
    // the first writing, and what counts is that the second writing loses nothing more.
    EXPECT_EQ(Save(*pAgain), sSaved) << c.sWhat;
    // Frees the name for the next case.
    ASSERT_EQ(HX2DObjectManager::UnRegisterObject(pAgain->GetID()), 0) << c.sWhat;
  }
}

TEST_F(CharacterSaveTest, AShortWriteStopsTheBlock) {
  MGDryade* pDryad = MakeVillager<MGDryade, MGDryadeDesc>("{}");
  ASSERT_NE(pDryad, nullptr) << ReadLog();
  // The full text is needed first, as two of the limits are derived from its length.
  const str sWhole = Save(*pDryad);
  // The limits cut the block in its first lines, in the middle, and three characters before the
  // end, where only the last line is incomplete. Even that must count as a failure.
  for (long lLimit : {10L, static_cast<long>(sWhole.size()) / 2, static_cast<long>(sWhole.size()) - 3}) {
    // Starts as a success here, the reverse of Save, so the 1 expected below can only come from
    // the write that was cut short.
    ErrorCodeID result = 0;
    SaveToText(*pDryad, &result, lLimit);
    EXPECT_EQ(result, 1) << lLimit;
    EXPECT_NE(ReadLog().find("ID : 16"), str::npos) << lLimit;
  }
}

} // namespace
