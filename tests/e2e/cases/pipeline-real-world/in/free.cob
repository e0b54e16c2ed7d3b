       >>SOURCE FORMAT IS FREE
*> A free-format program: no columns, comments start with *>.
identification division.
program-id. free.
data division.
working-storage section.
01 total pic 9(6) value zero.
procedure division.
    display "start".
    perform
        add-them.
    display "a long line that runs past column eighty, which a free-format program may hold: " total.
    stop run.
add-them. *> adds
    add 100 to total.
