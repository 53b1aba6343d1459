// args: --mode 7
// Mode 7: video memory at B000h, the page the dump shows.
SHOW(0, 0, "Monochrome", 15)
SHOW(1, 0, "underlined", 1)
SHOW(2, 0, "reverse", 112)
BOX(4, 0, 6, 20, "┌─┐│┘─└│ ", 7)
FACESCROLL(0, 0, 2, 79, 7, 1)
