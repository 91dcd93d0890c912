-- The scheduler of the sample village with a delay of two seconds: the first event comes soon after the harvest.
EventManager{ minimum_apparition_delay = 2, maximum_apparition_delay = 2, time_by_maximum_apparitions = 600,
  maximum_apparitions = 3 }
