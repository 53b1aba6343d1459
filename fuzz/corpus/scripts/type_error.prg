? "abc" + 1
