       IDENTIFICATION DIVISION.
       PROGRAM-ID. SORTSEQ.
      * SEQUENCE is a structure command word of the plain table, and a
      * word of SORT and MERGE: no error for it here.
       ENVIRONMENT DIVISION.
       CONFIGURATION SECTION.
       SPECIAL-NAMES.
           ALPHABET MY-ALPHABET IS STANDARD-1.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT SORT-FILE ASSIGN TO "SORT.TMP".
           SELECT IN-1 ASSIGN TO "IN1.DAT".
           SELECT IN-2 ASSIGN TO "IN2.DAT".
           SELECT OUT-FILE ASSIGN TO "OUT.DAT".
       DATA DIVISION.
       FILE SECTION.
       SD SORT-FILE.
       01 SORT-REC.
          05 SORT-KEY PIC X(4).
       FD IN-1.
       01 IN-1-REC PIC X(4).
       FD IN-2.
       01 IN-2-REC PIC X(4).
       FD OUT-FILE.
       01 OUT-REC PIC X(4).
       PROCEDURE DIVISION.
       MAIN-PARA.
           SORT SORT-FILE
               ON ASCENDING KEY SORT-KEY
               COLLATING SEQUENCE IS MY-ALPHABET
               INPUT PROCEDURE IS FILL-PARA
               OUTPUT PROCEDURE IS EMPTY-PARA.
           MERGE SORT-FILE ASCENDING SORT-KEY
               SEQUENCE MY-ALPHABET
               USING IN-1 IN-2
               OUTPUT PROCEDURE IS EMPTY-PARA.
           STOP RUN.
       FILL-PARA.
           RELEASE SORT-REC.
       EMPTY-PARA.
           RETURN SORT-FILE AT END CONTINUE END-RETURN.
