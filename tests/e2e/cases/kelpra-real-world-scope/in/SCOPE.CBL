       IDENTIFICATION DIVISION.
       PROGRAM-ID. SCOPE.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 K PIC 9.
       PROCEDURE DIVISION.
       MAIN-PARA.
      * after END-IF the PERFORM is unconditional
           IF K = 1
               PERFORM INIT-PARA
           END-IF
           PERFORM WORK-PARA
      * an unconditional GO TO after END-IF ends the fall-through
           IF K = 2
               PERFORM INIT-PARA
           END-IF
           GO TO SELECT-PARA.
       SELECT-PARA.
      * a GO TO in a WHEN branch is conditional; without WHEN OTHER
      * the end of the EVALUATE is reached
           EVALUATE K
               WHEN 1
                   GO TO INIT-PARA
               WHEN 2
                   GO TO WORK-PARA
           END-EVALUATE
           PERFORM INIT-PARA.
       JUMP-PARA.
      * with WHEN OTHER and a jump in every branch it is not
           EVALUATE TRUE
               WHEN K = 1
                   GO TO INIT-PARA
               WHEN OTHER
                   IF K = 3
                       GO TO WORK-PARA
                   ELSE
                       GO TO SELECT-PARA
                   END-IF
           END-EVALUATE
           .
           MOVE 1 TO K.
       INIT-PARA.
           MOVE 0 TO K.
       WORK-PARA.
           STOP RUN.
