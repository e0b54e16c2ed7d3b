           PERFORM IN-LOOP2.
           COPY LOOP1.
