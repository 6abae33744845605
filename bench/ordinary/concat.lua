-- A text joined with one letter more each time, its length summed.
local s = "abcdefgh"
local t
local sum = 0
for i = 0, 3000000 - 1 do
  t = s .. "x"
  sum = sum + #t
end
print(t .. " " .. sum)
