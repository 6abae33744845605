-- Greatest common divisors of many pairs, by a function with two parameters.
local function gcd(a, b)
  while b ~= 0 do
    local t = a % b
    a = b
    b = t
  end
  return a
end

local sum = 0
for i = 1, 600 do
  for j = 1, 600 do
    sum = sum + gcd(i, j)
  end
end
print(sum)
