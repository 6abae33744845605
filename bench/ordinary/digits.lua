-- The sum of the decimal digits of every number up to a limit.
local sum = 0
for i = 1, 1000000 do
  local x = i
  while x > 0 do
    sum = sum + x % 10
    x = math.floor(x / 10)
  end
end
print(sum)
