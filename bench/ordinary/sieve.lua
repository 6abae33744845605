-- The primes below 100000 by the sieve of Eratosthenes, sieved afresh in each round.
local flags = {}
local count, last
for round = 0, 20 - 1 do
  for i = 0, 100000 - 1 do
    flags[i] = 1
  end
  count, last = 0, 0
  for i = 2, 100000 - 1 do
    if flags[i] == 1 then
      count = count + 1
      last = i
      local j = i + i
      while j < 100000 do
        flags[j] = 0
        j = j + i
      end
    end
  end
end
print(count .. " " .. last)
