       IDENTIFICATION DIVISION.
       PROGRAM-ID. DEPEND.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  K PIC 9.
       01  B PIC 9.
       PROCEDURE DIVISION.
       P.
           GO TO P1 P2 P3 DEPENDING ON K.
           MOVE 1 TO B.
       P1.
           PERFORM 4 TIMES
               ADD 1 TO B
           END-PERFORM.
       P2.
           EXIT PROGRAM.
       P3.
           GOBACK.
