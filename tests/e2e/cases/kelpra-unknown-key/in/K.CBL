       IDENTIFICATION DIVISION.
       PROGRAM-ID. K.
       PROCEDURE DIVISION.
       P1.
           PERFORM P2 UNTIL 1 = 1.
       P2.
           STOP RUN.
