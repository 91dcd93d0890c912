#ifndef GAME_SCRIPT_MGSAVEFORMAT_H
#define GAME_SCRIPT_MGSAVEFORMAT_H

#include <cstddef>

// What the save's writer and its reader agree on: the writer writes nothing its reader would refuse for its size,
// and the reader runs nothing larger.

// The largest save file run, and written.
constexpr long kMaxSaveFileBytes = 64L << 20;
// What the texts a save hands its blocks may take all together once written back (each quoted, a control byte
// escaped to four bytes: lw::LuaQuotedLength): the reader runs no save whose texts would take more, and the writer
// writes none whose texts do, so that whatever a save loads, its village can be saved again. The rest of the file
// (keys, numbers, the blocks' frames: 340 KB for the sample village grown to 254 villagers) has the quarter left.
constexpr size_t kMaxSavedTextsBytes = static_cast<size_t>(kMaxSaveFileBytes) / 4 * 3;
// The longest single text of a save (a name, a callback, a message, a level's saved text): a few KiB, far above
// any the game makes, so that a save cannot have the game copy one text of megabytes from object to object.
constexpr size_t kMaxSavedTextBytes = 4096;

// The last line of a save, from the format kFirstFormatWithClosingLine on: a save of that format without it was cut
// short (a full disk, a copy stopped halfway) and would load as a smaller village, so the reader refuses it. A Lua
// comment, so the file reads as Lua with it.
constexpr char kSaveClosingLine[] = "--############# end of the save #############--";
constexpr int kFirstFormatWithClosingLine = 2;

#endif // GAME_SCRIPT_MGSAVEFORMAT_H
