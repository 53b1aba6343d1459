!// Text runs: cut, padded, wrapped, and in the given attribute.
SHOWFORMAT(0, 0, "ABC", 5, 31)     // ABC and two blanks, all white on blue
SHOWFORMAT(1, 0, "ABC", 2, 31)     // AB
SHOWFORMAT(2, 0, "ABC", 0, 31)     // ABC, nothing more
SHOWFORMAT(3, 0, "ABC", -1, 31)    // ABC
SHOWFORMAT(4, 0, "", 3, 78)        // three blanks, yellow on red
SHOW(5, 78, "ABCD", 47)            // AB at the end of row 5, CD at the start of row 6
SHOW(7, 0, "", 112)                // nothing
SHOW(8, 10, "Tiermedizin " + CHR(3) + " ÄÖÜ", 287)  // 287 keeps its low byte: 1Fh
SHOWFORMAT(9, 0, "truncated at the width", 9, 14)
