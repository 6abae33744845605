-- The longest Collatz chain that starts below a limit.
local best, beststart = 0, 0
local start = 1
while start < 100000 do
  local n = start
  local steps = 0
  while n ~= 1 do
    if n % 2 == 0 then
      n = math.floor(n / 2)
    else
      n = 3 * n + 1
    end
    steps = steps + 1
  end
  if steps > best then
    best = steps
    beststart = start
  end
  start = start + 1
end
print(beststart .. " " .. best)
