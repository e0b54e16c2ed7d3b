       IDENTIFICATION DIVISION.
       PROGRAM-ID. CASES.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-FLAG PIC X VALUE 'N'.
       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-PARA.
           PERFORM INIT-PARA.
           IF WS-FLAG = 'Y'
               GO TO END-PARA.
           PERFORM WORK-SECT.
           STOP RUN.
       INIT-PARA.
           DISPLAY 'Init: Go To Work-Sect.'.
       END-PARA.
           STOP RUN.
       WORK-SECT SECTION.
       WORK-PARA.
           MOVE 'Y' TO WS-FLAG.
