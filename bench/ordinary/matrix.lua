-- The product of two square matrices kept row by row in flat arrays.
local a, b, c = {}, {}, {}
local n = 120
for i = 0, n - 1 do
  for j = 0, n - 1 do
    a[i * n + j] = (i + j) % 10
    b[i * n + j] = (i * j + 1) % 7
  end
end
for i = 0, n - 1 do
  for j = 0, n - 1 do
    local sum = 0
    for k = 0, n - 1 do
      sum = sum + a[i * n + k] * b[k * n + j]
    end
    c[i * n + j] = sum
  end
end
local trace = 0
for i = 0, n - 1 do
  trace = trace + c[i * n + i]
end
print(trace .. " " .. c[n * n - 1])
