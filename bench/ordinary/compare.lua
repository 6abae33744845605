-- Counts the numbers that pass a few tests.
local low, mid, high, even = 0, 0, 0, 0
for i = 0, 3000000 - 1 do
  if i % 100 < 25 then
    low = low + 1
  elseif i % 100 >= 75 then
    high = high + 1
  else
    mid = mid + 1
  end
  if i % 2 == 0 and i % 3 ~= 0 then
    even = even + 1
  end
end
print(low .. " " .. mid .. " " .. high .. " " .. even)
