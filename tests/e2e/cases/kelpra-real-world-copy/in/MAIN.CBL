       IDENTIFICATION DIVISION.
       PROGRAM-ID. MAIN.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY WSREC.
       PROCEDURE DIVISION.
       MAIN-PARA.
           PERFORM INIT-PARA.
           COPY STEPS REPLACING ==:STEP:== BY ==LOAD==
                                ==(NEXT)== BY ==WRAP==.
           COPY NOWHERE.
           COPY LOOP1.
           STOP RUN.
       INIT-PARA.
           EXIT.
       COPY PARAS.
       WRAP-UP.
           EXIT.
