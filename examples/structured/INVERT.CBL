       IDENTIFICATION DIVISION.
       PROGRAM-ID. INVERT.
      * Inverted procedures: each PERFORM resumes the procedure where
      * it stopped, at every SWRITE and SREAD; a finished one does
      * nothing, one ended by RESET starts again, and one kept by a
      * thread of its state variable runs apart from the other.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  NUMBER-STATE            PIC 9(4) VALUE 0.
       01  NUM                     PIC 9 VALUE 0.
       01  NUM-DONE                PIC X VALUE "N".
       01  CALLS                   PIC 9 VALUE 0.
       01  T                       PIC 9 VALUE 1.
       01  TICK-STATES.
           05  TICK-STATE          PIC 9(4) OCCURS 2 TIMES.

       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-START.
           MOVE ZERO TO TICK-STATES.
       MAIN-LOOP.
           ADD 1 TO CALLS.
           DISPLAY "CALL " CALLS.
           PERFORM NUMBER-GIVER.
           IF NUM-DONE = "N" GO TO MAIN-LOOP.
           PERFORM NUMBER-GIVER.
           DISPLAY "AFTER THE END NOTHING RAN".
           MOVE 1 TO T.
           PERFORM TICKER.
           PERFORM TICKER.
           PERFORM TICKER.
           MOVE 2 TO T.
           PERFORM TICKER.
           MOVE 1 TO T.
           PERFORM TICKER.
           STOP RUN.

       IPROC NUMBER-GIVER
           PSVNAME NUMBER-STATE
           PROCBEGIN
           DISPLAY "NUMBER-GIVER: START"
           MOVE 0 TO NUM
           WHILE NUM < 3 BEGIN
              ADD 1 TO NUM
              DISPLAY "NUMBER-GIVER: GIVES " NUM
              SWRITE
              DISPLAY "NUMBER-GIVER: RESUMED AFTER " NUM
           ENDITER
           DISPLAY "NUMBER-GIVER: DONE"
           MOVE "Y" TO NUM-DONE.
       EPROC

       IPROC TICKER
           PSVNAME TICK-STATE PSVTHREAD T
           PROCBEGIN
           DISPLAY "TICKER " T ": TICK"
           SREAD
           DISPLAY "TICKER " T ": TOCK"
       RESET
