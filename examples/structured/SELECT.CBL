       IDENTIFICATION DIVISION.
       PROGRAM-ID. CHOICES.
      * Selections: conditional cases, UNLESS, OTHERWISE, SELECTCASE,
      * a case without condition, a condition in parentheses and a
      * selection nested in a case, inside a loop that tries each one.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  K                       PIC 9 VALUE 0.
       01  TAKEN                   PIC 9 VALUE 0.

       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-START.
           PERFORM CHOOSE.
           STOP RUN.

       PROC CHOOSE SECTION.
           MOVE 0 TO K
           WHILE K < 5 BEGIN
              ADD 1 TO K
              SELECT
              CASE K = 1 BEGIN
                 DISPLAY "K " K ": FIRST CASE"
              CASE K = 2 OR K = 3 BEGIN
                 DISPLAY "K " K ": SECOND CASE"
                 IF K = 3 DISPLAY "  AND K IS 3"
              UNLESS K > 4 BEGIN
                 DISPLAY "K " K ": UNLESS K > 4"
              OTHERWISE
                 DISPLAY "K " K ": OTHERWISE"
              ENDSELECT
           ENDITER
           SELECTCASE K = 5 BEGIN
              DISPLAY "SELECTCASE TAKEN"
           ENDSELECT
           SELECTCASE K = 9 BEGIN
              DISPLAY "NEVER SHOWN"
           CASE BEGIN
              DISPLAY "CASE WITHOUT CONDITION TAKEN"
           ENDSELECT
           SELECT
           CASE (K = 1 OR K = 2) BEGIN
              DISPLAY "NEVER SHOWN EITHER"
           CASE K = 5 BEGIN
              SELECT CASE TAKEN = 0 BEGIN
                 MOVE 1 TO TAKEN
                 DISPLAY "NESTED SELECTION TAKEN"
              ENDSELECT
              DISPLAY "OUTER CASE GOES ON AFTER THE NESTED ONE"
           ENDSELECT
           SELECT CASE K = 4 BEGIN
              DISPLAY "NEVER SHOWN AT ALL"
           ENDSELECT
           DISPLAY "A SELECTION WITHOUT A CASE TAKEN DOES NOTHING, AS TH
      -    "IS LINE SAYS: IT IS CONTINUED, AND ""QUOTED"" WORDS STAY AS 
      -    "THEY ARE WHEREVER THE LINE IS CUT.".
       EPROC
