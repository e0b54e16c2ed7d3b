       IDENTIFICATION DIVISION.
       PROGRAM-ID. SMALL.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-A                PIC 9 VALUE 1.
       PROCEDURE DIVISION.
       MAIN SECTION.
       M-START.
           PERFORM INIT.
           IF WS-A = 1 GO TO M-END.
           PERFORM WORK.
       M-END.
           STOP RUN.
       INIT SECTION.
       I-1.
           MOVE 1 TO WS-A.
       WORK SECTION.
       W-1.
           PERFORM INIT.
