#!/usr/bin/env python3
"""tools/tile_painting.py on small paintings: the tiles it names and where it cuts them, and the paintings it
refuses (the build stops on those instead of making wrong tiles)."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.environ.get("BW_TILE_PAINTING") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "tile_painting.py")


def run(name, root_attributes):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" %s><rect width="10" height="10"/></svg>\n'
                    % root_attributes)
        done = subprocess.run([sys.executable, "-B", TOOL, path], capture_output=True, text=True)
        return done.returncode, done.stdout.split("\n")[:-1], done.stderr


class TilePaintingTest(unittest.TestCase):
    def test_names_each_tile_by_its_map_column_and_row_and_cuts_it_at_its_place(self):
        code, lines, _ = run("village.tiles.svg",
                             'width="1536" height="1024" data-first-column="-2" data-first-row="3"')
        self.assertEqual(code, 0)
        self.assertEqual(lines, ["village_-2_3.png 0 0", "village_-1_3.png 512 0", "village_0_3.png 1024 0",
                                 "village_-2_4.png 0 512", "village_-1_4.png 512 512", "village_0_4.png 1024 512"])

    def test_first_tile_is_column_and_row_0_when_the_painting_does_not_say(self):
        code, lines, _ = run("t.tiles.svg", 'width="512px" height="512"')
        self.assertEqual((code, lines), (0, ["t_0_0.png 0 0"]))

    def test_refuses_paintings_it_cannot_cut_into_whole_tiles(self):
        cases = [
            ("t.tiles.svg", 'width="1000" height="512"', "whole number of 512-pixel tiles"),
            ("t.tiles.svg", 'width="0" height="512"', "whole number of 512-pixel tiles"),
            ("t.tiles.svg", 'width="50%" height="512"', "not a whole number"),
            ("t.tiles.svg", 'height="512"', "whole number of 512-pixel tiles"),
            ("t.tiles.svg", 'width="512" height="512" data-first-row="one"', "data-first-row"),
            ("t.svg", 'width="512" height="512"', "ends in .tiles.svg"),
            (".tiles.svg", 'width="512" height="512"', "ends in .tiles.svg"),
        ]
        for name, attributes, reason in cases:
            with self.subTest(name=name, attributes=attributes):
                code, lines, error = run(name, attributes)
                self.assertEqual(code, 1)
                self.assertEqual(lines, [])
                self.assertIn(reason, error)


if __name__ == "__main__":
    unittest.main()
