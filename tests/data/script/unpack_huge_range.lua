-- Once killed the game with SIGSEGV: the element count overflowed and unpack wrote past the Lua stack.
return unpack({}, -2^31, 2^31 - 1)
