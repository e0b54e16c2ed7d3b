       IDENTIFICATION DIVISION.
       PROGRAM-ID. SMALL.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-A                PIC 9 VALUE 1.
       PROCEDURE DIVISION.
      * CafÃ© été ¤ in a comment
	MAIN SECTION.
       M-START.
	    PERFORM INIT.
           IF WS-A = 1	GO TO M-END.
           PERFORM WÃ–RK.
       M-END.
           DISPLAY "éè" STOP RUN.
       INIT SECTION.
       I-1.
           MOVE 1 TO WS-A.
       WÃ–RK SECTION.
       W-1.
           PERFORM INIT.
