000100 IDENTIFICATION DIVISION.
000200 PROGRAM-ID. DEMO.
000300 PROCEDURE DIVISION.
000400 MAIN SECTION.
      ******************************************************************
      *  CALLED BY  :   NONE
000500 M-1.
