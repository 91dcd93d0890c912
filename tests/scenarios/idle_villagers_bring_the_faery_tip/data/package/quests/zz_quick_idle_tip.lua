-- The sample village's idle warning after two to three seconds instead of one to two minutes.
G_idle_warn_min_time = 2
G_idle_warn_max_time = 3
