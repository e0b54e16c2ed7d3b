       IDENTIFICATION DIVISION.
       PROGRAM-ID. TEXT1.
       ENVIRONMENT DIVISION.
       CONFIGURATION SECTION.
       SOURCE-COMPUTER. ANY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-A PIC X(40).
          PROCEDURE
          DIVISION
          .
       P1.
           DISPLAY 'PLEASE GO TO Q-SECT NOW. REALLY'
           DISPLAY 'IT''S NOT PERFORM P9.' "SAY ""GO TO P9."""
           MOVE 'A LONG LITERAL THAT GOES ON PAST THE END OF THE LINE AND
      -    'GO TO P9. STILL IN IT' TO WS-A
      D    PERFORM P-DEBUG.
           PERFORM	P2.
           GO	TO P3.
           P2.
           EXIT.
       P3.
           STOP RUN.
       P-DEBUG.
           EXIT.
