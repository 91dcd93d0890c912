#!/usr/bin/env python3
"""tools/check_includes.py on small source trees: what it must refuse and what it must let through."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.environ.get("BW_CHECK_INCLUDES") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_includes.py")

# The project's chain, as the build declares it: the world is one library of three folders.
LAYERS = ["sdk:sdk:", "engine:engine:sdk", "game_core:game/core:engine",
          "game_world:game/world+game/ai+game/quests:game_core", "game_play:game/play:game_world",
          "game_ui:game/ui:game_play", "game_script:game/script:game_ui", "game_app:game/app:game_script"]

# One header in each folder of the game, for the includes of the cases.
GAME_HEADERS = {
    "game/core": "game/core/MGHost.h",
    "game/world": "game/world/MGCharacter.h",
    "game/ai": "game/ai/MGBrain.h",
    "game/quests": "game/quests/MGQuest.h",
    "game/play": "game/play/MGGame.h",
    "game/ui": "game/ui/MGHud.h",
    "game/script": "game/script/MGBindHud.h",
}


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
    "game/world/MGCharacter.h": "#include \"game/core/MGHost.h\"\n#include \"game/ai/MGBrain.h\"\n",
    "game/ai/MGBrain.h": "#include \"game/quests/MGQuest.h\"\n",
    "game/quests/MGQuest.h": "#include \"game/world/MGCharacter.h\"\n#include \"game/core/MGHost.h\"\n",
    "game/play/MGGame.h": "#include \"game/world/MGCharacter.h\"\n#include \"game/ai/MGBrain.h\"\n",
    "game/ui/MGHud.h": "#include \"game/play/MGGame.h\"\n#include \"sdk/core/Types.h\"\n",
    "game/script/MGBindHud.h": "#include \"game/ui/MGHud.h\"\n",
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

    def test_no_layer_of_the_game_includes_one_above_it(self):
        # The game's layers from the bottom up; every folder of a layer against every folder of each layer above.
        order = [["game/core"], ["game/world", "game/ai", "game/quests"], ["game/play"], ["game/ui"], ["game/script"]]
        edges = [(low, high) for i, lower in enumerate(order) for low in lower
                 for higher in order[i + 1:] for high in higher]
        for low, high in edges:
            path = low + "/Lower.cpp"
            with self.subTest(path=path, includes=high):
                files = dict(BASE)
                files[path] = '#include "%s"\n' % GAME_HEADERS[high]
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn("%s never includes %s" % (low, high), out)
                self.assertIn(path, out)

    def test_no_test_includes_a_layer_above_the_one_it_mirrors(self):
        # A test of each folder against each layer above, through a header of the game or a fixture of its tests.
        order = [["game/core"], ["game/world", "game/ai", "game/quests"], ["game/play"], ["game/ui"], ["game/script"]]
        edges = [(low, high) for i, lower in enumerate(order) for low in lower
                 for higher in order[i + 1:] for high in higher]
        for low, high in edges:
            path = "tests/" + low + "/LowerTest.cpp"
            for included in (GAME_HEADERS[high], "tests/" + high + "/HigherFixture.h"):
                with self.subTest(path=path, includes=included):
                    files = dict(BASE)
                    files["tests/" + high + "/HigherFixture.h"] = '#include "%s"\n' % GAME_HEADERS[high]
                    files[path] = '#include "%s"\n' % included
                    code, out = run(files)
                    self.assertEqual(code, 1, out)
                    self.assertIn("%s never includes %s" % (low, high), out)
                    self.assertIn(path, out)

    def test_tests_include_their_layer_and_those_below(self):
        files = dict(BASE)
        # The one named exception: the settings' fixture registers the game's Lua globals.
        files["game/script/MGScriptRegistry.h"] = '#include "game/ui/MGHud.h"\n'
        files["tests/game/core/SettingsFixture.h"] = '#include "game/script/MGScriptRegistry.h"\n'
        files["tests/game/world/WorldFixture.h"] = '#include "game/core/MGHost.h"\n#include "game/ai/MGBrain.h"\n'
        files["tests/game/play/GameTest.cpp"] = ('#include "tests/game/world/WorldFixture.h"\n'
                                               '#include "tests/game/core/SettingsFixture.h"\n'
                                               '#include "game/play/MGGame.h"\n#include "support/Main.h"\n')
        code, out = run(files)
        self.assertEqual(code, 0, out)

    def test_the_folders_of_one_layer_include_each_other(self):
        files = dict(BASE)
        files["game/ai/actions/MGGather.cpp"] = ('#include "game/quests/MGQuest.h"\n#include "game/world/MGCharacter.h"\n'
                                                 '#include "game/core/MGHost.h"\n')
        files["game/quests/MGCheck.cpp"] = '#include "game/ai/MGBrain.h"\n'
        code, out = run(files)
        self.assertEqual(code, 0, out)

    def test_a_link_that_breaks_a_rule_fails_even_with_no_include(self):
        cases = [
            ("game_quests:game/quests:game_ui", "game_quests links game_ui, but game/quests never includes game/ui"),
            ("game_core:game/core:engine,game_world",
             "game_core links game_world, but game/core never includes game/ai"),
            ("game_world:game/world+game/ai+game/quests:game_play",
             "game_world links game_play, but game/quests never includes game/play"),
        ]
        for layer, message in cases:
            with self.subTest(layer=layer):
                target = layer.split(":")[0]
                layers = [l for l in LAYERS if not l.startswith(target + ":")] + [layer]
                code, out = run(BASE, layers)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_an_empty_layer_and_system_headers_are_fine(self):
        files = dict(BASE)
        files["game/ai/MGGraph.cpp"] = "#include <vector>\n#include <lua5.1/lua.hpp>\n#include \"local.h\"\n"
        code, out = run(files, LAYERS + ["game_tools:game/tools:game_core"])
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
