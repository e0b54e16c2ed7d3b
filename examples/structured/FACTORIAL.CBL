       IDENTIFICATION DIVISION.
       PROGRAM-ID. FACTORIAL.
      * A recursive procedure: the factorial of 5 by RCALL, each level
      * keeping its argument in a frame of its own; RETURN leaves a call
      * from inside a selection. A loop on a long literal ends the run.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  ARG                     PIC 9(2) VALUE 0.
       01  RESULT                  PIC 9(10) VALUE 0.
       01  SP                      PIC 9(2) VALUE 0.
       01  FRAMES.
           05  FRAME OCCURS 20 TIMES.
               10  RET-POINT       PIC 9(4).
               10  FRAME-ARG       PIC 9(2).
       01  MSG                     PIC X(78) VALUE SPACES.

       PROCEDURE DIVISION.
       MAIN-LINE SECTION.
       MAIN-START.
           MOVE 5 TO ARG.
           PERFORM FACT.
           DISPLAY "5! = " RESULT.
           MOVE 1 TO ARG.
           PERFORM FACT.
           DISPLAY "1! = " RESULT.
           PERFORM SAY-ONCE.
           STOP RUN.

       RPROC FACT
           PSVNAME RET-POINT PSVTHREAD SP
           PROCBEGIN
           MOVE ARG TO FRAME-ARG (SP)
           DISPLAY "ENTER WITH " ARG " AT DEPTH " SP
           SELECT
           CASE ARG < 2 BEGIN
              MOVE 1 TO RESULT
              RETURN
           OTHERWISE
              SUBTRACT 1 FROM ARG
              RCALL
              MULTIPLY FRAME-ARG (SP) BY RESULT
              DISPLAY "  " FRAME-ARG (SP) "! = " RESULT
           ENDSELECT
       EPROC

       PROC SAY-ONCE
           UNTIL MSG = "THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HER
      -    "E ""FORTY-TWO"" AND THAT IS ALL." BEGIN
              MOVE "THE ANSWER IS QUOTED AS FOLLOWS, WITH A PAIR HERE ""
      -    "FORTY-TWO"" AND THAT IS ALL." TO MSG
           ENDITER
           DISPLAY MSG.
       EPROC
