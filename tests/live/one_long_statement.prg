// One statement that draws the whole screen 2.5 billion times: Ctrl+C
// ends it where the module's work is charged, between two of the calls.
AEVAL(ARRAY(50000), {|| AEVAL(ARRAY(50000), {|| BOX(0, 0, 24, 79, "123456789", 7)})})
