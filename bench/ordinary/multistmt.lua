-- Several running values updated in one loop body.
local s, t, u, v = 0, 0, 1, 0
for i = 0, 5000000 - 1 do
  s = s + i % 10
  t = t + 3
  u = u + s % 7
  v = s - t
end
print(s .. " " .. t .. " " .. u .. " " .. v)
