       PROCEDURE DIVISION.
       MAIN SECTION.
       MAIN-1.
           PERFORM FIRST-ONE.
           PERFORM LAST-ONE
       PROC
