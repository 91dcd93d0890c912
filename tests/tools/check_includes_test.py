#!/usr/bin/env python3
"""tools/check_includes.py on small source trees: what it must refuse and what it must let through."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.environ.get("BW_CHECK_INCLUDES") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_includes.py")

# The project's chain, as the build declares it.
LAYERS = ["sdk:sdk:", "engine:engine:sdk", "game_core:game/core:engine", "game_world:game/world:game_core",
          "game_ai:game/ai:game_world", "game_ui:game/ui:game_ai", "game_script:game/script:game_ui",
          "game_app:game/app:game_script"]


def run(files, layers=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        args = [sys.executable, "-B", CHECKER, root]
        for layer in layers:
            args += ["--layer", layer]
        done = subprocess.run(args, capture_output=True, text=True)
        return done.returncode, done.stdout


BASE = {
    "sdk/core/Types.h": "#include <string>\n",
    "sdk/backend/sdl/SdlBackend.cpp": "#include <SDL2/SDL.h>\n#include \"sdk/core/Types.h\"\n",
    "engine/core/HX2DObject.h": "#include \"sdk/core/Types.h\"\n",
    "game/core/MGHost.h": "#include \"engine/core/HX2DObject.h\"\n",
    "game/world/MGCharacter.h": "#include \"game/core/MGHost.h\"\n",
    "game/ai/MGBrain.cpp": "#include \"game/world/MGCharacter.h\"\n",
    "game/ui/MGHud.cpp": "#include \"game/ai/MGBrain.h\"\n#include \"sdk/core/Types.h\"\n",
    "game/script/MGBindHud.cpp": "#include \"game/ui/MGHud.h\"\n",
    "game/app/main.cpp": "#include \"game/script/MGBindHud.h\"\n#include \"game/world/MGCharacter.h\"\n",
    "tests/support/Fixture.h": "#include \"game/app/MGMain.h\"\n",
}


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_to_the_links_passes(self):
        code, out = run(BASE)
        self.assertEqual(code, 0, out)

    def test_includes_across_the_rules_fail(self):
        cases = [
            ("sdk/gfx/T.cpp", '#include "engine/core/HX2DObject.h"', "sdk never includes engine"),
            ("engine/core/E.cpp", '#include "game/core/MGHost.h"', "engine never includes game"),
            ("game/world/W.cpp", '  #  include "game/ui/MGHud.h"', "game/world never includes game/ui"),
            ("game/core/C.cpp", '#include "game/world/MGCharacter.h"', "game/core does not link game/world"),
            ("game/world/W.cpp", '#include "game/ai/brains/MGBrain.h"', "game/world does not link game/ai"),
            ("game/ui/U.cpp", '#include "game/script/MGBindHud.h"', "game/ui does not link game/script"),
            ("game/script/S.cpp", '#include "game/app/MGMain.h"', "game/script does not link game/app"),
            ("game/ui/U.cpp", '#include "tests/support/Fixture.h"', "not a header of any library"),
            ("sdk/gfx/T.cpp", "#include <SDL2/SDL_ttf.h>", "SDL is included in sdk/backend/sdl only"),
            ("game/core/C.cpp", "#include <SDL.h>", "SDL is included in sdk/backend/sdl only"),
            ("game/extra/X.cpp", "", "not in any library's folder"),
        ]
        for path, line, message in cases:
            with self.subTest(path=path, line=line):
                files = dict(BASE)
                files[path] = line + "\n"
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)
                self.assertIn(path, out)

    def test_a_link_that_breaks_a_rule_fails_even_with_no_include(self):
        layers = LAYERS + ["game_quests:game/quests:game_ui"]
        code, out = run(BASE, layers)
        self.assertEqual(code, 1, out)
        self.assertIn("game_quests links game_ui, but game/quests never includes game/ui", out)

    def test_an_empty_subsystem_and_system_headers_are_fine(self):
        files = dict(BASE)
        files["game/ai/MGGraph.cpp"] = "#include <vector>\n#include <lua5.1/lua.hpp>\n#include \"local.h\"\n"
        code, out = run(files, LAYERS + ["game_quests:game/quests:game_ai"])
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
