       IDENTIFICATION DIVISION.
       PROGRAM-ID. INVREC.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  STATE PIC 9(4).
       01  SP PIC 99.
       01  RET-POINT PIC 9(4) OCCURS 10.
       PROCEDURE DIVISION.
       MAIN SECTION.
       MAIN-1.
           PERFORM READER.
           PERFORM WALK.
           STOP RUN.
       IPROC READER
           PSVNAME STATE
           PROCBEGIN
           PERFORM GET-REC
           SREAD
           PERFORM PUT-REC
           SWRITE
           PERFORM LAST-REC
       RESET
       RPROC WALK
           PSVNAME RET-POINT PSVTHREAD SP
           PROCBEGIN
           PERFORM VISIT
           WHILE A = 1 BEGIN
              RCALL
              PERFORM NEXT-ONE
           ENDITER
           RETURN
       EPROC
