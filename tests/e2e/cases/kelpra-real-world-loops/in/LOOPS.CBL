       IDENTIFICATION DIVISION.
       PROGRAM-ID. LOOPS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 N PIC 9(4).
       PROCEDURE DIVISION.
       MAIN-PARA.
      * the body of an in-line PERFORM is conditional; after it, not
           PERFORM UNTIL N > 9
               PERFORM STEP-PARA THROUGH STEP-EXIT
               IF N = 5
                   EXIT PERFORM
               END-IF
               IF N = 6
                   EXIT PERFORM CYCLE
               END-IF
           END-PERFORM
           PERFORM 3 TIMES
               GO TO DONE-PARA
           END-PERFORM
           PERFORM STEP-PARA THRU STEP-EXIT
           EXEC SQL
               SELECT A INTO :N FROM T WHERE B = 'GO TO X'
           END-EXEC
           EXEC CICS RETURN TRANSID('T1') END-EXEC.
       STEP-PARA.
           ADD 1 TO N
           IF N > 7
               EXIT PARAGRAPH
           END-IF.
       STEP-EXIT.
           EXIT.
       DONE-PARA.
           IF N = 0
               EXEC CICS XCTL PROGRAM('OTHER') END-EXEC
           END-IF
           EXIT SECTION.
