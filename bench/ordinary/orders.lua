-- Order lines kept as records: filled, then totalled per customer group in a loop over
-- the records.
local liste = {}
local gruppe = {}
for i = 0, 5000 - 1 do
  local art
  if i % 3 == 0 then
    art = "Ware"
  else
    art = "Dienst"
  end
  liste[i] = { nr = i, kunde = i % 10, menge = 1 + i % 13, preis = 100 + i % 97, art = art }
end
local summe, gross = 0, 0
for round = 0, 300 - 1 do
  for i = 0, 10 - 1 do
    gruppe[i] = 0
  end
  for i = 0, 5000 - 1 do
    local p = liste[i]
    if p.art == "Ware" then
      gruppe[p.kunde] = gruppe[p.kunde] + p.menge * p.preis
      if p.menge > 10 then
        gross = gross + 1
      end
    end
  end
  summe = 0
  for i = 0, 10 - 1 do
    summe = summe + gruppe[i]
  end
end
print(summe .. " " .. gruppe[3] .. " " .. gross)
