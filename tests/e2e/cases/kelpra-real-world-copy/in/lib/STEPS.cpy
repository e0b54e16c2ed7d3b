      * The step paragraphs, named by the copying program.
           PERFORM :STEP:-PARA THRU :STEP:-EXIT
           GO TO (NEXT)-UP.
