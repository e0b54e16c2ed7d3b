000010 IDENTIFICATION DIVISION.                                         LOOPS   
000020 PROGRAM-ID. LOOPS.                                               LOOPS   
000030* Loops and sequences: WHILE and UNTIL counted, nested in each    LOOPS   
000040* other and in a sequence; loops whose condition fails at once.   LOOPS   
000050 ENVIRONMENT DIVISION.                                            LOOPS   
000060 DATA DIVISION.                                                   LOOPS   
000070 WORKING-STORAGE SECTION.                                         LOOPS   
000080 01  I                       PIC 9(2) VALUE 0.                    LOOPS   
000090 01  J                       PIC 9(2) VALUE 0.                    LOOPS   
000100 01  PASSES                  PIC 9(3) VALUE 0.                    LOOPS   
000110                                                                  LOOPS   
000120 PROCEDURE DIVISION.                                              LOOPS   
000130 MAIN-LINE SECTION.                                               LOOPS   
000140 MAIN-START.                                                      LOOPS   
000150     PERFORM COUNT-LOOPS.                                         LOOPS   
000160     DISPLAY "PASSES OF THE INNER LOOP: " PASSES.                 LOOPS   
000170     STOP RUN.                                                    LOOPS   
000180                                                                  LOOPS   
000190 PROC COUNT-LOOPS                                                 LOOPS   
000200     SEQUENCE                                                     LOOPS   
000210        DISPLAY "SEQUENCE BEGINS"                                 LOOPS   
000220        MOVE 0 TO I                                               LOOPS   
000230        WHILE I < 3 BEGIN                                         LOOPS   
000240           ADD 1 TO I                                             LOOPS   
000250           DISPLAY "WHILE PASS " I                                LOOPS   
000260           MOVE 0 TO J                                            LOOPS   
000270* The inner loop runs twice for every pass of the outer one; its  LOOPS   
000280* last statement is an IF left without its full stop.             LOOPS   
000290           UNTIL J = 2 BEGIN                                      LOOPS   
000300              ADD 1 TO J                                          LOOPS   
000310              ADD 1 TO PASSES                                     LOOPS   
000320              DISPLAY "  UNTIL PASS " I "." J                     LOOPS   
000330              IF J = 2 DISPLAY "  INNER LOOP DONE FOR " I         LOOPS   
000340           ENDITER                                                LOOPS   
000350        ENDITER                                                   LOOPS   
000360        DISPLAY "WHILE ENDED WITH I = " I                         LOOPS   
000370     ENDSEQ                                                       LOOPS   
000380     MOVE 5 TO I                                                  LOOPS   
000390     WHILE I < 3 BEGIN                                            LOOPS   
000400        DISPLAY "NEVER SHOWN"                                     LOOPS   
000410     FI                                                           LOOPS   
000420     UNTIL I = 5 BEGIN                                            LOOPS   
000430        DISPLAY "NEVER SHOWN EITHER"                              LOOPS   
000440     ENDITER                                                      LOOPS   
000450     SEQUENCE                                                     LOOPS   
000460        WHILE I > 0 AND                                           LOOPS   
000470              I NOT = 2 BEGIN                                     LOOPS   
000480           SUBTRACT 1 FROM I                                      LOOPS   
000490        ENDITER                                                   LOOPS   
000500        DISPLAY "COUNTED DOWN TO " I                              LOOPS   
000510     FI                                                           LOOPS   
000520     DISPLAY "LOOPS THAT DO NOT RUN WERE SKIPPED".                LOOPS   
000530 EPROC                                                            LOOPS   
