       IDENTIFICATION DIVISION.
       PROGRAM-ID. NESTED.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A PIC 9.
       01  B PIC 9.
       PROCEDURE DIVISION.
       MAIN SECTION.
       MAIN-1.
           PERFORM COPY-FILE.
           PERFORM CHECK-ALL.
           STOP RUN.
      * A loop holding a selection and a backtracking structure.
       PROC COPY-FILE
           WHILE A = 1 BEGIN
              SELECT
              CASE B = 1 BEGIN
                 PERFORM ONE
              UNLESS B = 2 BEGIN
                 PERFORM NOT-TWO
              OTHERWISE
                 PERFORM OTHER
              ENDSELECT
              :FIND POSIT
                 PERFORM TRY-IT
                 UNTIL B = 9 BEGIN
                    PERFORM STEP
                    QUIT :FIND
                 ENDITER
              ADMIT
                 PERFORM FAILED
              ENDPOSIT
           ENDITER
       EPROC
       PROC CHECK-ALL SECTION.
           SEQUENCE
              PERFORM CHECK-A.
           ENDSEQ
           SELECTCASE A = 1 BEGIN
              PERFORM CHECK-B
           ENDSELECT
       EPROC
