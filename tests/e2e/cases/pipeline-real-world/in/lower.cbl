000100 identification division.
000200 program-id. lower.
000300 data division.
000400 working-storage section.
000500 01 counter pic 9(4) value zero.
000600 procedure division.
000700 main-line section.
000800 main-1.
000900     perform count-up 3 times.
001000     display counter.
001100     stop run.
001200 Count-Up Section.
001300 count-1.
001400     add 1 to counter.
