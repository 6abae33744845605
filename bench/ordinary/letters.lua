-- Counts vowels in a text, letter by letter with sub, and builds its reverse.
local text = "Rechnungen und Lieferscheine werden nach Kundennummer sortiert gedruckt"
local vowels = 0
local back
for round = 0, 20000 - 1 do
  back = ""
  for i = 1, #text do
    local c = text:sub(i, i)
    if c == "a" or c == "e" or c == "i" or c == "o" or c == "u" then
      vowels = vowels + 1
    end
    back = c .. back
  end
end
print(vowels .. " " .. back:sub(1, 10))
