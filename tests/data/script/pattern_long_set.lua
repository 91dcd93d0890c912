-- Once ran for 25 seconds: a set of twenty thousand characters compared at every place of a long text, one step each.
return string.find(string.rep("a", 2e5), "[" .. string.rep("b", 2e4) .. "]")
