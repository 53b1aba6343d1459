// Boxes with and without fill, degenerate ones, a box drawn over text.
SHOW(0, 0, "xxxxxxxxxx", 7)
SHOW(1, 0, "xxxxxxxxxx", 7)
SHOW(2, 0, "xxxxxxxxxx", 7)
BOX(0, 0, 2, 4, "+-+|+-+|", 31)           // sides only: the x inside stay
BOX(0, 5, 2, 9, "+-+|+-+| ", 31)          // filled with blanks
BOX(4, 0, 8, 20, "╔═╗║╝═╚║ ", 30)         // double frame from a UTF-8 source
BOX(4, 25, 8, 45, "┌─┐│┘─└│░", 113)       // single frame, shaded fill
BOX(10, 0, 11, 5, "ABCDEFGH*", 7)         // no middle rows
BOX(13, 0, 13, 5, "ABCDEFGH*", 7)         // one row: the bottom image
BOX(15, 0, 18, 0, "ABCDEFGH", 7)          // one column: A, H, H, G
BOX(15, 10, 18, 7, "ABCDEFGH", 7)         // right < left: only the sides
BOX(20, 0, 22, 200, "╔═╗║╝═╚║", 23)       // wider than the screen: 80 wide
