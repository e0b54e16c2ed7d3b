       IDENTIFICATION DIVISION.
       PROGRAM-ID. DEAD.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A PIC X.
       01  B PIC 9.
       PROCEDURE DIVISION.
       P.
           IF A = "Y" GO TO X ELSE GO TO Y.
           MOVE 1 TO B.
           MOVE 2 TO B.
       X.
           STOP RUN.
       Y.
           STOP RUN.
