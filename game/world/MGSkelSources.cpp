// Stand-ins so that other parts link while the sources are being written.
#include "game/world/MGCollectionObject.h"
#include "game/world/MGFoodStock.h"
#include "game/world/MGIllimitedSource.h"
#include "game/world/MGRegenerableSource.h"
