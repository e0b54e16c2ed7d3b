       IDENTIFICATION DIVISION.
       PROGRAM-ID. NAMES.
      * CASE, BEGIN, FI, LOOP and QUIT are structure command words of
      * the plain table, and names of this program's data: no error for
      * them. A sentence that starts with one is still reported, once.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  CASE        PIC X.
       01  BEGIN       PIC 9.
       01  FI          PIC X.
       01  LOOP        PIC X.
       01  QUIT-FLAGS.
           05  QUIT    PIC X.
       PROCEDURE DIVISION.
       MAIN-PARA.
           MOVE 'A' TO CASE
           MOVE 1 TO BEGIN
           MOVE FI TO LOOP
           IF QUIT = 'Y' PERFORM SUB-PARA END-IF
           STOP RUN.
       SUB-PARA.
           DISPLAY CASE BEGIN.
       MISPLACED-PARA.
           WHILE CASE = 'A'.
           DISPLAY CASE BEGIN.
           BEGIN.
