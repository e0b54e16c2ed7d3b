           PERFORM IN-LOOP1.
           COPY LOOP2.
