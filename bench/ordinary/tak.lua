-- The Takeuchi function: deep recursion with three parameters.
local function tak(x, y, z)
  if y >= x then
    return z
  end
  return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
end

local sum = 0
for i = 0, 3 do
  sum = sum + tak(22 + i, 16, 8)
end
print(sum)
