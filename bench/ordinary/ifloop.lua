-- A running value that follows the counter up and down.
local s, up, down = 0, 0, 0
for i = 0, 5000000 - 1 do
  if i > s then
    s = s + 2
    up = up + 1
  else
    s = s - 1
    down = down + 1
  end
end
print(s .. " " .. up .. " " .. down)
