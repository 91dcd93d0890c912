/*
 * Builds a texture database from a one-field Lua table, deletes it if Create fails, and hands back
 * Create's error code either way.
 */
#include "tests/engine/render/RenderFixture.h"

#include "engine/render/HX2DTextureDatabase.h"

ErrorCodeID RenderTest::AddTextureDatabase(const str& sPack) {
  auto table = Table("{ texture_pack = \"" + sPack + "\" }");
  HX2DTextureDatabaseDesc desc;
  HX2DTextureDatabase::LoadFromLua(table.get(), &desc);
  auto* pDatabase = new HX2DTextureDatabase();
  ErrorCodeID result = pDatabase->Create(&desc);
  if (result != 0) delete pDatabase;
  return result;
}
