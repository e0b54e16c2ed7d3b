       IDENTIFICATION DIVISION.
       PROGRAM-ID. PHRASES.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT IN-FILE ASSIGN TO "IN.DAT"
               ORGANIZATION INDEXED RECORD KEY IN-KEY.
       DATA DIVISION.
       FILE SECTION.
       FD IN-FILE.
       01 IN-REC.
          05 IN-KEY PIC X(4).
       WORKING-STORAGE SECTION.
       01 N PIC 9(4).
       01 T-TABLE.
          05 T-ENTRY PIC X OCCURS 9 INDEXED BY T-IX.
       PROCEDURE DIVISION.
       READ-PARA.
      * the GO TO under INVALID KEY is not always taken: no dead code
           READ IN-FILE
               INVALID KEY GO TO END-PARA
           END-READ
           PERFORM ADD-PARA.
       NEXT-PARA.
           READ IN-FILE NEXT
               AT END PERFORM END-PARA
               NOT AT END PERFORM ADD-PARA
           END-READ
           ADD 1 TO N
               ON SIZE ERROR PERFORM END-PARA
               NOT ON SIZE ERROR PERFORM ADD-PARA
           END-ADD
           DISPLAY N AT 0101
           PERFORM ADD-PARA.
       FIND-PARA.
           SET T-IX TO 1
           SEARCH T-ENTRY
               AT END GO TO END-PARA
               WHEN T-ENTRY (T-IX) = "A" PERFORM ADD-PARA
           END-SEARCH
           IF N > 1
               READ IN-FILE
                   INVALID KEY PERFORM END-PARA
               ELSE
                   PERFORM ADD-PARA
           END-IF
           GO TO END-PARA.
       ADD-PARA.
           ADD 1 TO N.
       END-PARA.
           GOBACK.
