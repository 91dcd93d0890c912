-- Once ran for minutes: five lazy items backtracking over a few thousand characters that never match.
return string.find(string.rep("a", 5000), ".-.-.-.-.-b")
