-- Compiles, and fails when it runs.
error("a broken data script")
