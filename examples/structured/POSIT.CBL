       IDENTIFICATION DIVISION.
       PROGRAM-ID. BACKTRACK.
      * Backtracking: a search that holds or is quit from inside a
      * loop, a named QUIT that leaves an outer POSIT from an inner
      * one, and a QUIT inside a selection.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  N                       PIC 9(2) VALUE 0.
       01  FOUND-AT                PIC 9(2) VALUE 0.
       01  WANTED                  PIC 9(2) VALUE 0.
       01  VALUE-LIST              PIC X(10) VALUE "0305070911".
       01  VALUE-TABLE REDEFINES VALUE-LIST.
           05  TABLE-VALUE         PIC 9(2) OCCURS 5 TIMES.

       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-START.
           MOVE 7 TO WANTED.
           PERFORM FIND-VALUE.
           MOVE 8 TO WANTED.
           PERFORM FIND-VALUE.
           MOVE 12 TO WANTED.
           PERFORM FIND-VALUE.
           PERFORM LEAVE-OUTER.
           STOP RUN.

       PROC FIND-VALUE
           POSIT
              DISPLAY "POSIT: " WANTED " IS IN THE TABLE"
              MOVE 0 TO FOUND-AT
              MOVE 0 TO N
              WHILE N < 5 AND FOUND-AT = 0 BEGIN
                 ADD 1 TO N
                 SELECT
                 CASE TABLE-VALUE (N) = WANTED BEGIN
                    MOVE N TO FOUND-AT
                 CASE TABLE-VALUE (N) > WANTED BEGIN
                    DISPLAY "  PASSED IT AT ENTRY " N ": QUIT"
                    QUIT
                 ENDSELECT
              ENDITER
              IF FOUND-AT = 0
                 QUIT
              DISPLAY "  HELD: FOUND AT ENTRY " FOUND-AT
              IF FOUND-AT < 3 DISPLAY "  IN THE FIRST TWO ENTRIES"
           ADMIT
              DISPLAY "ADMIT: " WANTED " IS NOT IN THE TABLE"
           ENDPOSIT
       EPROC

       PROC LEAVE-OUTER
           :OUTER POSIT
              DISPLAY "OUTER POSIT"
              POSIT
                 DISPLAY "INNER POSIT"
                 QUIT :OUTER
                 DISPLAY "NEVER SHOWN: AFTER THE QUIT"
              ADMIT
                 DISPLAY "NEVER SHOWN: INNER ADMIT"
              ENDPOSIT
              DISPLAY "NEVER SHOWN: OUTER POSIT GOES ON"
           ADMIT
              DISPLAY "OUTER ADMIT, REACHED BY QUIT :OUTER"
              POSIT
                 DISPLAY "A POSIT THAT HOLDS"
              ADMIT
                 DISPLAY "NEVER SHOWN: ITS ADMIT"
              FI
           ENDPOSIT
           DISPLAY "BACKTRACKING DONE".
       EPROC
