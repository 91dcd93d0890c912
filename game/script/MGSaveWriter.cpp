#include "game/script/MGSaveWriter.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/HX2DClass.h"
#include "engine/core/HX2DError.h"
#include "engine/core/HX2DFile.h"
#include "engine/core/HX2DObjectManager.h"
#include "engine/lua/HX2DLuaBind.h"
#include "engine/tools/HX2DTimeManager.h"
#include "game/ai/brains/MGSpiritBrain.h"
#include "game/core/MGHost.h"
#include "game/core/MGSettings.h"
#include "game/core/MGSoundBook.h"
#include "game/core/MGTuning.h"
#include "game/play/MGGame.h"
#include "game/quests/MGQuest.h"
#include "game/quests/MGQuestElement.h"
#include "game/script/MGSaveFormat.h"
#include "game/script/MGSavedInformationBlock.h"
#include "game/world/MGAnimal.h"
#include "game/world/MGBackground.h"
#include "game/world/MGBee.h"
#include "game/world/MGCharacter.h"
#include "game/world/MGHermitFaery.h"
#include "game/world/MGLabrador.h"
#include "game/world/MGFirefly.h"
#include "game/world/MGMuse.h"
#include "game/world/MGSage.h"
#include "game/world/MGSpirit.h"
#include "game/world/MGZone.h"
#include "sdk/script/LuaQuote.h"
#include "sdk/script/TLuaTable.h"
#include "sdk/script/TScript.h"
#include "sdk/ui/TWindowManager.h"

namespace {

// A list of names, one quoted name and a comma to a line.
template <typename Names>
void AppendQuotedLines(str& s, const Names& names) {
  for (const str& sName : names) {
    lw::AppendLuaQuoted(s, sName);
    s.append(",\n", 2);
  }
}

const char kSeparator[] = "--#############--\n";

// The quests of the collection: left out of the quest counts, and with the faery stone's quest the four whose
// completed elements are the collection's pieces.
const char* const kCollectionQuests[] = {"Q_Collection_Lune", "Q_Collection_Ent", "Q_Collection_Vent"};
const char kStoneQuest[] = "Q_Stone_Faery";

bool IsCollectionQuest(const str& sName) {
  return std::any_of(std::begin(kCollectionQuests), std::end(kCollectionQuests),
                     [&sName](const char* s) { return sName == s; });
}

// The objects of one class, in id order, each in a block of that name.
struct ClassBlock {
  const char* sBlock;
  ClassID classID;
};

// A name that is no Lua name (a keyword, a dash, a leading digit) is written ["key"], which the record reads the same.
void AppendTableKey(str& out, const str& s) {
  if (lw::IsLuaName(s)) {
    out.append(s);
    return;
  }
  out += '[';
  lw::AppendLuaQuoted(out, s);
  out += ']';
}

// The save file's copies move one number up ("08" to "09" first, the oldest "09" dropped), leaving "01" free. Only
// names change, each at once and each over a whole file, so a kill at any point leaves every name on a whole save;
// the folder is synced by the caller, once.
ErrorCodeID TurnBackups(const str& sSaveFileName) {
  for (int n = MGSettings::kBackups; n >= 2; --n) {
    const str sExistingFileName = MGSettings::CopyFileName(sSaveFileName, n - 1);
    const str sBackUpFileName = MGSettings::CopyFileName(sSaveFileName, n);
    if (!TFile::Exists(sExistingFileName)) continue;
    HX2D_CHECK(TFile::RenameFile( sExistingFileName, sBackUpFileName ), ERROR_FILE_WRITE);
    // Two numbers that already name the same file (rotations with no save between them) are left as they are by
    // a rename: the lower name goes, its bytes staying under the higher one.
    if (TFile::Exists(sExistingFileName)) HX2D_CHECK(TFile::DeleteFile( sExistingFileName ), ERROR_FILE_WRITE);
  }
  return 0;
}

// The file gets a second name, any file of that name replaced; a disk that has no second names gets a copy,
// written and synced on its own. The file itself stays where it is: a later write replaces its name by a rename,
// and the second name keeps the old bytes.
ErrorCodeID KeepUnder(const str& sFileName, const str& sName) {
  if (TFile::Exists(sName)) HX2D_CHECK(TFile::DeleteFile( sName ), ERROR_FILE_WRITE);
  if (!TFile::LinkFile(sFileName, sName)) HX2D_CALL(HX2DFile::MoveFile( sFileName, sName ));
  return 0;
}

// The backups turn and the save file becomes "01" as well.
ErrorCodeID RotateBackups(const str& sSaveFileName) {
  HX2D_CALL(TurnBackups( sSaveFileName ));
  if (!TFile::Exists(sSaveFileName)) return 0;
  return KeepUnder(sSaveFileName, MGSettings::CopyFileName(sSaveFileName, 1));
}

// The file a save replaces, kept under a second name while the new files take their places ("00" after the
// name): dropped again unless the commit gives it a use.
struct KeptFile {
  explicit KeptFile(const str& sFileName) : m_sName(MGSettings::CopyFileName(sFileName, 0)) {}
  ~KeptFile() {
    if (m_bHeld) TFile::DeleteFile(m_sName);
  }
  ErrorCodeID Keep(const str& sFileName) {
    if (!TFile::Exists(sFileName)) return 0;
    HX2D_CALL(KeepUnder( sFileName, m_sName ));
    m_bHeld = true;
    return 0;
  }
  str m_sName;
  bool m_bHeld = false;
};

// Puts a written and synced file in its place: true once it has taken its target's name. A disk that then
// refuses to sync the folder has still replaced it: that is told, not undone.
bool PutInPlace(HX2DFile& file) {
  if (file.Close()) return true;
  if (file.IsReplaced()) HX2D_WARNING("the folder of a file just written could not be synced after it");
  return file.IsReplaced();
}

// One save in progress: the two files, open until everything is written, and what the blocks share.
class SaveRun {
 public:
  SaveRun(MGGame& game, const str& sSavePath, const str& sScoringPath)
      : m_Game(game), m_SaveFile(sSavePath), m_ScoringFile(sScoringPath), m_sLines(KeptLines()) {
    m_sLines.clear();
  }

  // The rotation of the backups, when asked, comes once both files have taken their places.
  ErrorCodeID Run(bool bRotateBackups);

 private:
  // The whole save is built in one text, the lines the save file holds, the objects' own lines appended in place,
  // and reaches the file in one write once the last block is in. The text is kept from one save to the next, so
  // that once grown a save allocates nothing for it. The scoring file's lines have a buffer of their own.
  static str& KeptLines() {
    static str s_sLines;
    return s_sLines;
  }
  str& Lines() { return m_sLines; }
  // The tuning's own lines for these keys, each as its record reads it.
  ErrorCodeID AppendTuningLines(str& out, std::initializer_list<const char*> keys) const;

  // Both files written and synced: they take their places, then the backups turn.
  ErrorCodeID Commit(bool bRotateBackups);
  ErrorCodeID WriteHeader();
  ErrorCodeID WriteGameInfos();
  void AppendStatistics(str& out);
  ErrorCodeID AppendSavedVariables(str& out);
  ErrorCodeID WriteBlocks();
  ErrorCodeID WriteClass(const char* sBlock, ClassID classID);
  ErrorCodeID WriteObject(const char* sBlock, HX2DObject* pObject);
  template <class Creature>
  ErrorCodeID WriteNamedCreature(const char* sName);
  ErrorCodeID WriteCreatures();
  ErrorCodeID WriteSoundInstances();
  ErrorCodeID WriteInformation();
  // The save as built is one its reader reads: no larger than a save file may be, its texts taking no more than a
  // save's texts may, and no text of it longer than a save's text. Otherwise nothing is written, and the old save
  // stays: a save the game could not continue is no save.
  ErrorCodeID CheckReadable() const;
  // The registered objects of the class, in id order: a copy, as an object's Save may register or drop others. The
  // list is kept from one class to the next (one walk at a time), so a save allocates nothing for it once grown.
  const std::vector<HX2DObject*>& Objects(ClassID classID) {
    HX2DObjectManager::GetObjectList(classID, m_vObjects);
    return m_vObjects;
  }

  MGGame& m_Game;
  HX2DFile m_SaveFile;
  HX2DFile m_ScoringFile;
  std::vector<HX2DObject*> m_vObjects;
  str& m_sLines;
  str m_sScoring;
};

ErrorCodeID SaveRun::AppendTuningLines(str& out, std::initializer_list<const char*> keys) const {
  const MGTuning& tuning = m_Game.GetTuning();
  for (const char* sKey : keys) HX2D_CALL(tuning.AppendSaveLines( out, sKey, sKey ));
  return 0;
}

ErrorCodeID SaveRun::Run(bool bRotateBackups) {
  HX2D_CHECK(m_SaveFile.Open( TFile::kWriteText ), ERROR_FILE_PROTECTED);
  m_SaveFile.HoldLines(m_sLines);
  if (!m_Game.IsStatisticsFrozen()) HX2D_CHECK(m_ScoringFile.Open( TFile::kWriteText ), ERROR_FILE_PROTECTED);
  HX2D_CALL(WriteHeader());
  HX2D_CALL(WriteGameInfos());
  Lines().append(kSeparator);
  HX2D_CALL(WriteBlocks());
  Lines().append(1, '\n').append(kSaveClosingLine).append(1, '\n');
  HX2D_CALL(CheckReadable());
  HX2D_CHECK(m_SaveFile.WriteHeldLines(), ERROR_FILE_WRITE);
  // Everything is written and on the disk before anything old moves: until here a failure leaves both files
  // unclosed, and their destruction drops what was written; the backups have not moved either.
  if (m_ScoringFile.IsValid()) HX2D_CHECK(m_ScoringFile.Sync(), ERROR_FILE_WRITE);
  HX2D_CHECK(m_SaveFile.Sync(), ERROR_FILE_WRITE);
  return Commit(bRotateBackups);
}

ErrorCodeID SaveRun::Commit(bool bRotateBackups) {
  const str sSavePath = m_SaveFile.GetPath();
  const str sScoringPath = m_ScoringFile.GetPath();
  const bool bScoring = m_ScoringFile.IsValid();
  // What the new files replace keeps a second name meanwhile: the old scoring file goes back should the save fail
  // to take its place, and the old save becomes the newest backup once both are in.
  KeptFile oldSave(sSavePath);
  KeptFile oldScoring(sScoringPath);
  if (bRotateBackups) HX2D_CALL(oldSave.Keep( sSavePath ));
  if (bScoring) HX2D_CALL(oldScoring.Keep( sScoringPath ));

  // The scoring file goes in place first, then the save that counts on it.
  HX2D_CHECK(!bScoring || PutInPlace( m_ScoringFile ), ERROR_FILE_WRITE);
  if (!PutInPlace(m_SaveFile)) {
    // The old save stays: so does the scoring file that goes with it.
    if (bScoring && oldScoring.m_bHeld) oldScoring.m_bHeld = !TFile::RenameFile(oldScoring.m_sName, sScoringPath);
    else if (bScoring) TFile::DeleteFile(sScoringPath);
    return HX2DReport(ERROR_FILE_WRITE, "the save file could not take its place: the old save stays", __LINE__,
                      __FILE__);
  }

  // Both files are in place: the save is made, whatever follows. Only now do the backups turn, the replaced save
  // taking "01". This is the one window left, a few renames long: a kill inside it leaves the new save and scoring
  // file in place with the backups not turned yet (or two numbers on the same file), the replaced save under "00",
  // which the next turn replaces. A turn the disk refuses leaves the backups so, and is told.
  if (!bRotateBackups) return 0;
  if (TurnBackups(sSavePath) != 0 ||
      (oldSave.m_bHeld && !TFile::RenameFile(oldSave.m_sName, MGSettings::CopyFileName(sSavePath, 1)))) {
    HX2D_WARNING("the save is written, but its backups could not turn");
    return 0;
  }
  oldSave.m_bHeld = false;
  if (!TFile::SyncFolderOf(sSavePath)) HX2D_WARNING("the save's folder could not be synced after its backups turned");
  return 0;
}

ErrorCodeID SaveRun::CheckReadable() const {
  const str& s = m_sLines;
  if (s.size() > static_cast<size_t>(kMaxSaveFileBytes)) {
    return HX2DReport(ERROR_FILE_WRITE,
                      lw::Format("the save would hold %zu bytes, more than the %ld a save may hold: it is not written, "
                                 "and the old save stays",
                                 s.size(), kMaxSaveFileBytes).c_str(),
                      __LINE__, __FILE__);
  }
  size_t uLine = 0;
  size_t uWritten = 0;
  const size_t uLongest = lw::LongestLuaQuoted(s.data(), s.size(), uLine, &uWritten);
  if (uWritten > kMaxSavedTextsBytes) {
    return HX2DReport(ERROR_FILE_WRITE,
                      lw::Format("the save's texts would take %zu bytes, more than the %zu a save's texts may take: "
                                 "it is not written, and the old save stays",
                                 uWritten, kMaxSavedTextsBytes).c_str(),
                      __LINE__, __FILE__);
  }
  if (uLongest <= kMaxSavedTextBytes) return 0;
  // The line's key tells whose text it is.
  size_t uStart = 0;
  for (size_t u = 1; u < uLine; ++u) uStart = s.find('\n', uStart) + 1;
  const str sKey = s.substr(uStart, std::min(s.find_first_of("=\n", uStart), uStart + 60) - uStart);
  return HX2DReport(ERROR_FILE_WRITE,
                    lw::Format("the save would hold a text of %zu bytes (line %zu, %s), more than the %zu a save's "
                               "text may hold: it is not written, and the old save stays",
                               uLongest, uLine, sKey.c_str(), kMaxSavedTextBytes).c_str(),
                    __LINE__, __FILE__);
}

ErrorCodeID SaveRun::WriteHeader() {
  str sMessage = "SAVE : loading the file saved on ";
  sMessage.append(HX2DTimeManager::GetDate(DATE_FORMAT_READABLE)).append(" (file : ");
  sMessage.append(m_SaveFile.GetPath()).append(")");
  str& s = Lines();
  s.append("DebugOut( ");
  lw::AppendLuaQuoted(s, sMessage);
  s.append(" );\n\n");
  return 0;
}

ErrorCodeID SaveRun::WriteGameInfos() {
  const MGTuning& tuning = m_Game.GetTuning();
  MGBackground* pBackground = MGBackground::GetInstance();
  HX2D_CHECK(pBackground != NULL, ERROR_NULL_POINTER);

  str& s = Lines();
  s.append("GameInfos\n{\n");
  HX2DAppendSaveLine(s, "save_format", MGGame::kSaveFormat);
  HX2DAppendSaveLine(s, "date", HX2DTimeManager::GetDate(DATE_FORMAT_STORED));
  HX2DAppendSaveLine(s, "is_in_tutorial", m_Game.IsInTutorialFlag());
  HX2DAppendSaveLine(s, "is_chimera_found", m_Game.IsChimeraFound());
  const TVec2 vView = pBackground->GetViewPoint();
  HX2DAppendSaveLine(s, "viewPointX", vView.x);
  HX2DAppendSaveLine(s, "viewPointY", vView.y);
  const TVec2 vDirection = pBackground->GetCameraMoveDirection();
  if (vDirection.x != 0.f || vDirection.y != 0.f) {
    HX2DAppendSaveLine(s, "camera_movement", true);
    HX2DAppendSaveLine(s, "camera_move_x", pBackground->GetCameraRequest().x);
    HX2DAppendSaveLine(s, "camera_move_y", pBackground->GetCameraRequest().y);
    HX2DAppendSaveLine(s, "camera_move_speed", pBackground->GetCameraSpeed());
    HX2DAppendSaveLine(s, "camera_move_end_callback", pBackground->GetEndMoveCallback());
  }
  HX2D_CALL(AppendTuningLines( s, {"gather_factor", "gather_factor_event", "work_factor", "source_regeneration_factor",
                        "food_intaken_per_character", "faerie_gained_factor", "faerie_gained_factor_event"} ));
  HX2DAppendSaveLine(s, "faerie", m_Game.GetFaerie());
  HX2D_CALL(AppendTuningLines( s, {"hunger_decrease", "moral_hunger_decrease", "hunger_decrease_working_factor",
                        "moral_decrease", "xp_gain_factor", "socialize_moral_increase",
                        "socialize_moral_increase_event", "discuss_moral_increase", "eat_moral_increase",
                        "hungry_moral_decrease", "eat_factor", "passive_moral_increase",
                        "passive_moral_increase_event", "passive_speed_increase", "passive_speed_increase_event",
                        "character_fear_factor_near_spirit", "character_fear_factor_near_spirit_event",
                        "musician_resistance_factor", "passive_moral_collec", "passive_speed_collec",
                        "gather_factor_collec", "faerie_gained_action_collec"} ));
  HX2DAppendSaveLine(s, "disable_input", MGHost::Get()->IsGameInputDisabled());
  HX2DAppendSaveLine(s, "map_navigation", m_Game.IsMapNavigationEnabled());
  HX2D_CALL(AppendTuningLines( s, {"mill_unlocked", "buttonHUD_activated", "buttonFee_activated", "buttonMap_activated",
                        "buttonTome_activated", "buttonShop_activated", "buttonSpeed_activated",
                        "buttonChien_activated", "collection_enabled", "time_to_time_decrease_factor",
                        "banquet_cost_per_character"} ));
  // Nothing is saved during the linear tutorial, so the flag always reads false here. The tome's two names have a
  // blank before their line break, as the record has always been written.
  HX2DAppendSaveLine(s, "in_linear_tutorial", false);
  s.append("selected_quest_tol = ");
  lw::AppendLuaQuoted(s, m_Game.GetSelectedQuest());
  s.append(", \nbestiary_page_tol = ");
  lw::AppendLuaQuoted(s, tuning.m_sBestiaryPage);
  s.append(", \n");
  HX2DAppendSaveLine(s, "finished", m_Game.IsGameFinished());
  if (!m_Game.IsStatisticsFrozen()) AppendStatistics(s);

  s.append("flags_mappemonde_not_display = {\n");
  AppendQuotedLines(s, m_Game.GetFlagsMapNotDisplayed());
  s.append("},\ncollected_objects = {\n");
  AppendQuotedLines(s, m_Game.GetCollectedObjects());
  s.append("},\nnew_collected_objects = {\n");
  AppendQuotedLines(s, m_Game.GetNewCollectedObjects());
  // A flat list where a quest's name and its flag, as the quoted word, alternate.
  s.append("},\nquests_tome_of_lore = {\n");
  for (const auto& quest : m_Game.GetQuestsTomeOfLore()) {
    lw::AppendLuaQuoted(s, quest.first);
    s.append(quest.second ? ",\"true\",\n" : ",\"false\",\n");
  }
  s.append("},\nrecolt_quest =");
  lw::AppendLuaQuoted(s, tuning.m_sGatheringQuestElementName);
  s.append(",\nfirefly_gather_stock =");
  lw::AppendLuaQuoted(s, tuning.m_sFireflyGatherStockName);
  s.append(",\n", 2);
  HX2DAppendSaveLine(s, "returned_from_tome_of_lore", m_Game.IsReturnedFromTome());
  HX2D_CALL(AppendSavedVariables( s ));
  s.append("}\n", 2);
  // The scoring file is complete once the statistics are counted.
  if (!m_sScoring.empty()) HX2D_CALL(HX2DWriteSaveLine( &m_ScoringFile, m_sScoring ));
  return 0;
}

void SaveRun::AppendStatistics(str& out) {
  // The played time goes on from the last load; a clock set back adds nothing rather than taking time away.
  double dSince = 0.0;
  if (!m_Game.GetLoadDate().empty()) {
    dSince = std::max(0.0, HX2DTimeManager::SecondsBetween(m_Game.GetLoadDate(),
                                                           HX2DTimeManager::GetDate(DATE_FORMAT_STORED)));
  }
  const std::pair<const char*, double> kPairs[] = {{"played_time", dSince + m_Game.GetPlayedTime()},
                                                   {"cumulated_faerie", m_Game.GetCumulatedFaerie()},
                                                   {"cumulated_food", m_Game.GetCumulatedFood()},
                                                   {"average_moral", m_Game.GetAverageMoral()}};
  str& sScoring = m_sScoring;
  sScoring.clear();
  for (const auto& pair : kPairs) {
    HX2DAppendSaveLine(out, pair.first, pair.second);
    sScoring.append(pair.first).append(" = ", 3);
    HX2DAppendSaveValue(sScoring, pair.second);
    sScoring.append(";\n", 2);
  }
  HX2DAppendSaveLine(out, "iter_average_moral", m_Game.GetAverageMoralSampleCount());

  // The level's main quests are those a player can end, the collections aside; its pieces are the elements of the
  // collections and of the faery stone's quest. The game is finished once all of both are done, and the quests'
  // percentage counts the main quests (a level of 17, of the first two on, gives the fifteenths of old).
  int iSecondaryQuests = 0;
  int iTomeQuests = 0;
  int iMainQuests = 0;
  int iMainQuestsCompleted = 0;
  int iPieces = 0;
  int iLevelPieces = 0;
  for (HX2DObject* pEntry : Objects(Class::MG_QUEST)) {
    const MGQuest* pQuest = dynamic_cast<const MGQuest*>(pEntry);
    if (!pQuest) continue;
    const str& sName = pQuest->GetName();
    if (IsCollectionQuest(sName) || sName == kStoneQuest) {
      for (const MGQuestElement* pElement : pQuest->GetQuestElements()) {
        ++iLevelPieces;
        iPieces += pElement->IsCompleted() ? 1 : 0;
      }
    }
    if (IsCollectionQuest(sName)) continue;
    iSecondaryQuests += pQuest->IsCompleted() ? 1 : 0;
    iTomeQuests += pQuest->IsDisplayedInTome() ? 1 : 0;
    if (pQuest->CanEnd()) {
      ++iMainQuests;
      iMainQuestsCompleted += pQuest->IsCompleted() ? 1 : 0;
    }
  }

  int iCharacters = 0;
  bool bChimera = false;
  int aiLevels[Competence::MUSIC + 1] = {0, 0, 0, 0, 0};
  for (HX2DObject* pEntry : Objects(Class::MG_CHARACTER)) {
    const MGCharacter* pCharacter = dynamic_cast<const MGCharacter*>(pEntry);
    if (!pCharacter) continue;
    ++iCharacters;
    if (pCharacter->GetAnimal() && pCharacter->GetAnimal()->GetType() == AnimalType::CHIMERE) bChimera = true;
    for (int eCompetence = Competence::NATURE; eCompetence <= Competence::MUSIC; ++eCompetence)
      aiLevels[eCompetence] += pCharacter->GetCompetenceLevel(eCompetence);
  }
  int iZones = 0;
  int iZonesWithoutFog = 0;
  for (HX2DObject* pEntry : Objects(Class::MG_ZONE)) {
    const MGZone* pZone = dynamic_cast<const MGZone*>(pEntry);
    if (!pZone) continue;
    ++iZones;
    iZonesWithoutFog += pZone->GetFogIDs().empty() ? 1 : 0;
  }
  const bool bFinished =
      iMainQuests + iLevelPieces > 0 && iMainQuestsCompleted == iMainQuests && iPieces == iLevelPieces;
  const std::pair<const char*, int> kCounts[] = {
      {"nb_secondary_quests", iSecondaryQuests},
      {"nb_quests", iTomeQuests},
      {"nb_main_quests", iMainQuests},
      {"nb_main_quests_completed", iMainQuestsCompleted},
      {"nb_collected_objects", static_cast<int>(m_Game.GetCollectedObjects().size())},
      {"nb_collection_completed", iPieces},
      {"nb_characters", iCharacters}};
  for (const auto& count : kCounts) {
    sScoring.append(count.first).append(" = ", 3);
    HX2DAppendSaveValue(sScoring, count.second);
    sScoring.append(";\n", 2);
  }
  sScoring.append(bChimera ? "have_chimere = \"true\";\nzone_without_fog = " : "have_chimere = \"false\";\nzone_without_fog = ");
  HX2DAppendSaveValue(sScoring, iZonesWithoutFog - 1);
  sScoring.append(";\nzone_fog = ");
  HX2DAppendSaveValue(sScoring, iZones - 1);
  sScoring.append(";\n", 2);
  // With no villager there is no average: 0 rather than a division by zero.
  const std::pair<const char*, int> kAverages[] = {{"average_music", aiLevels[Competence::MUSIC]},
                                                   {"average_exploration", aiLevels[Competence::EXPLORATION]},
                                                   {"average_nature", aiLevels[Competence::NATURE]},
                                                   {"average_science", aiLevels[Competence::KNOWLEDGE]}};
  for (const auto& average : kAverages) {
    sScoring.append(average.first).append(" = ", 3);
    HX2DAppendSaveValue(sScoring, iCharacters > 0 ? static_cast<float>(average.second) /
                                                        static_cast<float>(iCharacters)
                                                  : 0.f);
    sScoring.append(";\n", 2);
  }
  sScoring.append(bFinished ? "finished = \"true\";\n" : "finished = \"false\";\n");
  // Set here, during the write, on purpose: the save being written already has its "finished" line (false), and
  // the next save must see the game finished. A write that fails after this leaves the flag set, which only
  // brings that forward.
  if (bFinished) m_Game.SetGameFinished(true);
}

ErrorCodeID SaveRun::AppendSavedVariables(str& out) {
  TWindowManager* pWindowManager = TWindowManager::GetInstance();
  TScript* pScript = pWindowManager ? pWindowManager->GetScript() : nullptr;
  HX2D_CHECK(pScript != NULL, ERROR_NULL_POINTER);
  std::unique_ptr<TLuaTable> pTable(pScript->GetGlobalTable("tab_saved_variables"));
  HX2D_CHECK(pTable != NULL, ERROR_MISSING_PARAMETER);
  // Lua walks a table in an order that follows how it was filled; the names are sorted so that the same variables
  // always give the same bytes (the reader looks each up by name).
  std::vector<std::pair<str, double>> vVariables;
  TLuaObjectWrapper* pIter = nullptr;
  while (TLuaObjectWrapper* pValue = pTable->GetNext(&pIter)) {
    std::unique_ptr<TLuaObjectWrapper> pOwned(pValue);
    vVariables.emplace_back(pIter->AsString(), pValue->AsNumber());
  }
  std::stable_sort(vVariables.begin(), vVariables.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& variable : vVariables) {
    const str& sName = variable.first;
    const int iType = lw::ClampToInt(variable.second);
    if (iType < 0 || iType > 2) {
      return HX2DReport(ERROR_MISSING_PARAMETER,
                        lw::Format("the saved variable %s has the type %g, none of 0 (whole), 1 (number), 2 (text)",
                                   sName.c_str(), variable.second).c_str(),
                        __LINE__, __FILE__);
    }
    AppendTableKey(out, sName);
    out.append(" = ", 3);
    if (iType == 0) HX2DAppendSaveValue(out, lw::ClampToInt(pScript->GetGlobalNumber(sName)));
    else if (iType == 1) HX2DAppendSaveValue(out, static_cast<float>(LuaNumberToFloat(pScript->GetGlobalNumber(sName))));
    else lw::AppendLuaQuoted(out, pScript->GetGlobalString(sName));
    out.append(",\n", 2);
  }
  return 0;
}

ErrorCodeID SaveRun::WriteObject(const char* sBlock, HX2DObject* pObject) {
  Lines().append(1, '\n').append(sBlock).append("\n{\n", 3);
  HX2D_CALL(pObject->Save( &m_SaveFile ));
  Lines().append("}\n", 2);
  return 0;
}

ErrorCodeID SaveRun::WriteClass(const char* sBlock, ClassID classID) {
  for (HX2DObject* pEntry : Objects(classID)) HX2D_CALL(WriteObject( sBlock, pEntry ));
  return 0;
}

// The creature of that name and kind, in a block of that name. A level without it (no dog), or a village whose save
// lost its block, has none: its block is left out with a warning, as for a missing window, and the save goes on, so
// that such a village can still be saved.
template <class Creature>
ErrorCodeID SaveRun::WriteNamedCreature(const char* sName) {
  Creature* pCreature = dynamic_cast<Creature*>(HX2DObjectManager::FindObject(Class::MG_PNJ, sName));
  if (!pCreature) {
    HX2D_WARNING(lw::Format("the game has no creature \"%s\": the save has no %s block", sName, sName).c_str());
    return 0;
  }
  return WriteObject(sName, pCreature);
}

// The creatures of the PNJ class that are none of the named ones, in one walk by id: their blocks interleave.
ErrorCodeID SaveRun::WriteCreatures() {
  for (HX2DObject* pEntry : Objects(Class::MG_PNJ)) {
    HX2DObject* pPNJ = pEntry;
    const char* sBlock = dynamic_cast<MGHermitFaery*>(pPNJ) ? "HermitFaery"
                         : dynamic_cast<MGBee*>(pPNJ)       ? "Bee"
                         : dynamic_cast<MGFirefly*>(pPNJ)   ? "Luciole"
                         : dynamic_cast<MGMuse*>(pPNJ)      ? "Muse"
                         : dynamic_cast<MGSpirit*>(pPNJ)    ? "Spirit"
                                                            : nullptr;
    if (sBlock) HX2D_CALL(WriteObject( sBlock, pPNJ ));
  }
  return 0;
}

ErrorCodeID SaveRun::WriteSoundInstances() {
  const MGSoundBook& book = MGSoundBook::Get();
  // The spirits' sounds start again with their spirits.
  std::vector<HX2DObject*> vSkipped;
  for (HX2DObject* pEntry : Objects(Class::MG_SPIRIT_BRAIN)) {
    if (const MGSpiritBrain* pBrain = dynamic_cast<const MGSpiritBrain*>(pEntry)) {
      vSkipped.push_back(pBrain->GetOwner());
    }
  }
  // The music playing is started again by the loaded game itself. It is known by its name: looking its sound up
  // would load it, and a music whose file went missing would then fail every save.
  const str& sMusic = book.GetCurrentMusic();
  auto IsTheMusic = [&sMusic](const TSound& sound) {
    return !sMusic.empty() && sound.GetGroupId() == SoundGroup::MUSIC && sound.GetName() == sMusic;
  };
  // The records are kept by owner address: the game first, then by class and id, so that two saves of the same
  // village list them alike.
  HX2DObject* pGame = book.GetGame();
  std::vector<std::pair<HX2DObject*, const std::list<MGSoundBook::SoundRecord>*>> vOwners;
  for (const auto& entry : book.GetSoundInstances()) {
    if (std::find(vSkipped.begin(), vSkipped.end(), entry.first) != vSkipped.end()) continue;
    vOwners.emplace_back(entry.first, &entry.second);
  }
  std::sort(vOwners.begin(), vOwners.end(), [pGame](const auto& a, const auto& b) {
    if ((a.first == pGame) != (b.first == pGame)) return a.first == pGame;
    return a.first->GetID() < b.first->GetID();
  });
  str& s = Lines();
  const str sNoOwner;
  for (const auto& owner : vOwners) {
    const str sOwner = owner.first == pGame ? sNoOwner : owner.first->GetName();
    for (const MGSoundBook::SoundRecord& record : *owner.second) {
      if (!record.m_pInstance || !record.m_pInstance->GetSound()) continue;
      if (owner.first == pGame && IsTheMusic(*record.m_pInstance->GetSound())) continue;
      s.append("\nSoundInstance\n{\n");
      HX2DAppendSaveLine(s, "object", sOwner);
      HX2DAppendSaveLine(s, "file", record.m_pInstance->GetSound()->GetName());
      HX2DAppendSaveLine(s, "group", record.m_pInstance->GetGroupId());
      HX2DAppendSaveLine(s, "loop", record.m_bLoop);
      s.append("}\n", 2);
    }
  }
  return 0;
}

// The panel's messages as it holds them; without a panel open, those a save gave back and no panel took yet.
ErrorCodeID SaveRun::WriteInformation() {
  MGSavedInformation saved;
  MGIInformationWindow* pPanel = m_Game.GetInformationWindow();
  if (pPanel && pPanel->SnapshotInformation(saved)) {
    MGAppendSavedInformationBlock(Lines(), saved);
    return 0;
  }
  if (const MGSavedInformation* pKept = m_Game.GetKeptInformation()) {
    MGAppendSavedInformationBlock(Lines(), *pKept);
    return 0;
  }
  HX2D_WARNING("the game has no information panel: the save has no InformationWindows block");
  return 0;
}

ErrorCodeID SaveRun::WriteBlocks() {
  HX2D_CALL(WriteClass( "Character", Class::MG_CHARACTER ));

  HX2D_CALL(WriteNamedCreature<MGLabrador>( "Labrador" ));

  // The windows the game's layout may lack: then their block is left out, with a warning, and the save goes on.
  if (MGIFaeryWindow* pFaeryWindow = m_Game.GetFaeryWindow()) {
    Lines().append("\nFaery\n{\n");
    HX2D_CALL(pFaeryWindow->Save( &m_SaveFile ));
    Lines().append("}\n", 2);
  } else {
    HX2D_WARNING("the game has no faery window: the save has no Faery block");
  }

  HX2D_CALL(WriteCreatures());

  HX2D_CALL(WriteNamedCreature<MGSage>( "Sage" ));

  static const ClassBlock kWorldBlocks[] = {
      {"Source", Class::MG_SOURCE},
      {"AnimatedObject", Class::MG_ANIMATED_OBJECT},
      {"KnowledgeTreeNode", Class::MG_KNOWLEDGE_NODE},
      {"Quest", Class::MG_QUEST},
      {"Quest_Element", Class::MG_QUEST_ELEMENT},
      {"Timer", Class::HX2D_TIMER},
  };
  for (const ClassBlock& block : kWorldBlocks) HX2D_CALL(WriteClass( block.sBlock, block.classID ));

  if (MGITaskList* pTaskList = MGITaskList::Get()) {
    HX2D_CALL(pTaskList->SaveTaskList( &m_SaveFile ));
  } else {
    HX2D_WARNING("the game has no task list: the save has no Tasklist block");
  }

  HX2D_CALL(WriteSoundInstances());

  static const ClassBlock kDecorBlocks[] = {
      {"Fog", Class::MG_FOG},
      {"ShopObject", Class::MG_SHOP_OBJECT},
      {"StaticObject", Class::MG_STATIC_OBJECT},
      {"FadingObject", Class::MG_FADING_OBJECT},
      {"CollectionObject", Class::MG_COLLECTION_OBJECT},
      {"TreePopulation", Class::MG_TREE_POPULATION},
      {"Event", Class::MG_EVENT},
  };
  for (const ClassBlock& block : kDecorBlocks) HX2D_CALL(WriteClass( block.sBlock, block.classID ));

  // A game without its event scheduler (a level with no events) has no block for it.
  if (MGIEventManager* pEventManager = m_Game.GetEventManager()) {
    Lines().append("\nEventManager\n{\n");
    HX2D_CALL(pEventManager->Save( &m_SaveFile ));
    Lines().append("}\n", 2);
  }

  HX2D_CALL(WriteClass( "TutorialCallback", Class::MG_TUTORIAL_CALLBACK ));
  HX2D_CALL(WriteClass( "Tip", Class::MG_TIP ));

  return WriteInformation();
}

} // namespace

MGSaveWriter& MGSaveWriter::Get() {
  static MGSaveWriter s_Writer;
  return s_Writer;
}

ErrorCodeID MGSaveWriter::Save() { return Write(false); }

ErrorCodeID MGSaveWriter::SaveRotatingBackups() { return Write(true); }

ErrorCodeID MGSaveWriter::Write(bool bRotateBackups) {
  MGGame* pGame = MGGame::GetInstance();
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  if (pGame->IsGameInLinearTuto()) return 0;
  // A world still loading, or whose loading failed, is not the village the player left: the old save stays.
  if (!pGame->IsReadyToSave()) {
    HX2D_WARNING("the game has not finished loading: nothing is saved");
    return 1;
  }
  MGSettings* pSettings = MGSettings::GetInstance();
  HX2D_CHECK(pSettings != NULL, ERROR_NULL_POINTER);
  // A village is the current profile's: a game started without one (a level tried straight from the scripts) has
  // its save kept under a profile made for it, where the menu's "Continue" finds it.
  pSettings->MakeCurrentTribeForSave();
  const str sSavePath = pSettings->GetSaveFileName();
  const str sScoringPath = pSettings->GetScoringFileName();
  HX2D_CHECK(MGSettings::IsProfileSaveFileName( sSavePath ), ERROR_FILE_PROTECTED);
  HX2D_CHECK(MGSettings::IsProfileScoringFileName( sScoringPath ), ERROR_FILE_PROTECTED);
  // A new game started over a saved village keeps that village among the backups at its first save.
  const bool bFirstOverOld = pGame->IsBackupDueBeforeFirstSave();

  SaveRun run(*pGame, sSavePath, sScoringPath);
  HX2D_CALL(run.Run( bRotateBackups || bFirstOverOld ));
  if (bRotateBackups || bFirstOverOld) pGame->ForgetBackupBeforeFirstSave();
  return 0;
}

ErrorCodeID MGSaveWriter::BackupSaveFiles() {
  MGGame* pGame = MGGame::GetInstance();
  HX2D_CHECK(pGame != NULL, ERROR_NULL_POINTER);
  MGSettings* pSettings = MGSettings::GetInstance();
  HX2D_CHECK(pSettings != NULL, ERROR_NULL_POINTER);
  const str sSaveFileName = pSettings->GetSaveFileName();
  if (sSaveFileName.empty()) return 0;  // no profile, no save to keep
  HX2D_CHECK(MGSettings::IsProfileSaveFileName( sSaveFileName ), ERROR_FILE_PROTECTED);
  HX2D_CALL(RotateBackups( sSaveFileName ));
  HX2D_CHECK(TFile::SyncFolderOf( sSaveFileName ), ERROR_FILE_WRITE);
  // The old village is among the backups from here on: the first save of a new game need not rotate again.
  pGame->ForgetBackupBeforeFirstSave();
  return 0;
}
