? "été ╔═╗", CHR(201) + CHR(205)
SHOW(0, 0, "café ��", 31)
x := "unterminated
