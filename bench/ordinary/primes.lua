-- Counts primes by trial division in a function of its own.
local function isprime(n)
  if n < 2 then
    return false
  end
  local d = 2
  while d * d <= n do
    if n % d == 0 then
      return false
    end
    d = d + 1
  end
  return true
end

local count = 0
for i = 0, 300000 - 1 do
  if isprime(i) then
    count = count + 1
  end
end
print(count)
