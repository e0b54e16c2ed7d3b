000100 IDENTIFICATION DIVISION.                                         SPLIT001
000200 PROGRAM-ID. SPLIT.                                               SPLIT001
000300 DATA DIVISION.                                                   SPLIT001
000400 WORKING-STORAGE SECTION.                                         SPLIT001
000500 01  FLAG PIC X VALUE "N".                                        SPLIT001
000600    PROCEDURE                                                     SPLIT001
000700      DIVISION                                                    SPLIT001
000800               .                                                  SPLIT001
000900    OPEN-FILES.                                                   SPLIT001
001000     PERFORM SET-FLAG.                                            SPLIT001
001100     STOP RUN.                                                    SPLIT001
001200    SET-FLAG.                                                     SPLIT001
001300     MOVE "Y" TO FLAG.                                            SPLIT001
