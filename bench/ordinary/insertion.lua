-- An insertion sort of pseudo-random numbers.
local a = {}
local n = 6000
local seed = 12345
for i = 0, n - 1 do
  seed = (seed * 1103 + 12345) % 65536
  a[i] = seed
end
for i = 1, n - 1 do
  local x = a[i]
  local j = i - 1
  while j >= 0 do
    if a[j] <= x then
      break
    end
    a[j + 1] = a[j]
    j = j - 1
  end
  a[j + 1] = x
end
local check = 0
for i = 0, n - 1, 100 do
  check = check + a[i]
end
print(a[0] .. " " .. a[n - 1] .. " " .. check)
