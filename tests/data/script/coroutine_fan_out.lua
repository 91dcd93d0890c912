-- Once ran 105 million instructions under a budget of two million: every coroutine started with a fresh hook
-- count, so short bodies in many new coroutines were never counted.
N = 0
local function node(d)
  if d == 0 then
    for i = 1, 100 do N = N + 1 end
    return
  end
  for k = 1, 8 do coroutine.wrap(node)(d - 1) end
end
node(5)
Reached = true
