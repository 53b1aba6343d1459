SHOW(0, 0, "hello", 31)
