       IDENTIFICATION DIVISION.
       PROGRAM-ID. HANOI.
      * The Towers of Hanoi by a recursive procedure: three discs
      * from peg A to peg C over peg B, two RCALLs a level.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ARG-DISCS               PIC 9 VALUE 0.
       01  ARG-FROM                PIC X.
       01  ARG-TO                  PIC X.
       01  ARG-OVER                PIC X.
       01  MOVE-COUNT              PIC 9(2) VALUE 0.
       01  HSP                     PIC 9(2) VALUE 0.
       01  HANOI-FRAMES.
           05  HANOI-FRAME OCCURS 10 TIMES.
               10  HANOI-RET       PIC 9(4).
               10  F-DISCS         PIC 9.
               10  F-FROM          PIC X.
               10  F-TO            PIC X.
               10  F-OVER          PIC X.

       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-START.
           MOVE 3 TO ARG-DISCS.
           MOVE "A" TO ARG-FROM.
           MOVE "C" TO ARG-TO.
           MOVE "B" TO ARG-OVER.
           PERFORM TOWERS.
           DISPLAY MOVE-COUNT " MOVES".
           STOP RUN.

       RPROC TOWERS
           PSVNAME HANOI-RET
           PSVTHREAD HSP
           PROCBEGIN
           MOVE ARG-DISCS TO F-DISCS (HSP)
           MOVE ARG-FROM TO F-FROM (HSP)
           MOVE ARG-TO TO F-TO (HSP)
           MOVE ARG-OVER TO F-OVER (HSP)
           UNTIL F-DISCS (HSP) = 0 BEGIN
      * The discs above the largest go to the spare peg first.
              COMPUTE ARG-DISCS = F-DISCS (HSP) - 1
              MOVE F-FROM (HSP) TO ARG-FROM
              MOVE F-OVER (HSP) TO ARG-TO
              MOVE F-TO (HSP) TO ARG-OVER
              RCALL
              ADD 1 TO MOVE-COUNT
              DISPLAY "MOVE " MOVE-COUNT ": DISC " F-DISCS (HSP)
                      " FROM " F-FROM (HSP) " TO " F-TO (HSP)
      * Then they go from the spare peg onto it.
              COMPUTE ARG-DISCS = F-DISCS (HSP) - 1
              MOVE F-OVER (HSP) TO ARG-FROM
              MOVE F-TO (HSP) TO ARG-TO
              MOVE F-FROM (HSP) TO ARG-OVER
              RCALL
              MOVE 0 TO F-DISCS (HSP)
           ENDITER
       EPROC
