-- A level whose main script fails halfway.
error("the level's main script is broken")
