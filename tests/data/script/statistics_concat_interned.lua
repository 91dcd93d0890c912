-- A statistics file has no library and no global, but concatenation is enough to build a long text and loop on it.
a = "xxxxxxxxxxxxxxxx"
a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a
a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a a = a .. a
k = a .. "y"
while true do b = a .. "y" end
