       IDENTIFICATION DIVISION.
       PROGRAM-ID. ERRS.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  A PIC 9.
       PROCEDURE DIVISION.
       MAIN SECTION.
       MAIN-1.
           PERFORM FIRST-ONE.
       PROC FIRST-ONE
           WHILE A = 1 BEGIN
              QUIT
              PERFORM STAYS
           EPROC
           SELECT CASE BEGIN
              PERFORM ALWAYS
           CASE A = 2 BEGIN
           PERFORM AFTER-ALL
       EPROC
       RPROC SECOND-ONE
           PROCBEGIN
           SEQUENCE
              PERFORM LAST-ONE
