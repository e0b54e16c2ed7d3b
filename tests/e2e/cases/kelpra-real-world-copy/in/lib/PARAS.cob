       LOAD-PARA.
           DISPLAY 'LOAD'.
       LOAD-EXIT.
           EXIT.
       IN-LOOP1.
           EXIT.
       IN-LOOP2.
           EXIT.
