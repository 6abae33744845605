-- Sums of products, differences and quotients over a counter.
local s = 0
local t = 7
for i = 1, 3000000 do
  s = (s + i * 3 - math.floor(i / 7)) % 1000000007
  t = (t * 31 + i) % 1000003
end
print(s .. " " .. t)
