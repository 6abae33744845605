-- Numbers written out and joined into lines; the total length of the lines.
local total, lines = 0, 0
local line = ""
for i = 0, 400000 - 1 do
  line = line .. tostring(i) .. ";"
  if #line > 60 then
    total = total + #line
    lines = lines + 1
    line = ""
  end
end
print(lines .. " " .. total .. " " .. line)
