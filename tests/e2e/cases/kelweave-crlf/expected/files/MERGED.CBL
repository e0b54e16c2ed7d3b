       IDENTIFICATION DIVISION.
       PROGRAM-ID. DEMO.
       PROCEDURE DIVISION.
       MAIN SECTION.
      ******************************************************************
      *  CALLED BY  :   NONE                                           *
      *                                                                *
      *  CALLS      :   INIT                                           *
      ******************************************************************

       M-1.
           PERFORM INIT.
           STOP RUN.
       INIT SECTION.
      ******************************************************************
      *  CALLED BY  :   MAIN                                           *
      *                                                                *
      *  CALLS      :   NONE                                           *
      ******************************************************************
       I-1.
           DISPLAY 'X'.
