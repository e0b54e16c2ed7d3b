       IDENTIFICATION DIVISION.
       PROGRAM-ID. DEEPSEQ.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-A                PIC 9 VALUE 1.
       PROCEDURE DIVISION.
       PROC DEEP
           WHILE WS-A = 1 BEGIN
            WHILE WS-A = 1 BEGIN
             WHILE WS-A = 1 BEGIN
              WHILE WS-A = 1 BEGIN
               WHILE WS-A = 1 BEGIN
                WHILE WS-A = 1 BEGIN
                 WHILE WS-A = 1 BEGIN
                  WHILE WS-A = 1 BEGIN
                   WHILE WS-A = 1 BEGIN
                    WHILE WS-A = 1 BEGIN
                     WHILE WS-A = 1 BEGIN
                      WHILE WS-A = 1 BEGIN
                       WHILE WS-A = 1 BEGIN
                        WHILE WS-A = 1 BEGIN
                         WHILE WS-A = 1 BEGIN
                          WHILE WS-A = 1 BEGIN
                           WHILE WS-A = 1 BEGIN
                            WHILE WS-A = 1 BEGIN
                             WHILE WS-A = 1 BEGIN
                              WHILE WS-A = 1 BEGIN
           WHILE WS-A = 1 BEGIN
            WHILE WS-A = 1 BEGIN
             WHILE WS-A = 1 BEGIN
              WHILE WS-A = 1 BEGIN
               WHILE WS-A = 1 BEGIN
                WHILE WS-A = 1 BEGIN
                 WHILE WS-A = 1 BEGIN
                  WHILE WS-A = 1 BEGIN
                   WHILE WS-A = 1 BEGIN
                    WHILE WS-A = 1 BEGIN
                     WHILE WS-A = 1 BEGIN
                      WHILE WS-A = 1 BEGIN
                       WHILE WS-A = 1 BEGIN
                        WHILE WS-A = 1 BEGIN
                         WHILE WS-A = 1 BEGIN
                          WHILE WS-A = 1 BEGIN
                           WHILE WS-A = 1 BEGIN
                            WHILE WS-A = 1 BEGIN
                             WHILE WS-A = 1 BEGIN
                              WHILE WS-A = 1 BEGIN
               PERFORM OTHER
                              ENDITER
                             ENDITER
                            ENDITER
                           ENDITER
                          ENDITER
                         ENDITER
                        ENDITER
                       ENDITER
                      ENDITER
                     ENDITER
                    ENDITER
                   ENDITER
                  ENDITER
                 ENDITER
                ENDITER
               ENDITER
              ENDITER
             ENDITER
            ENDITER
           ENDITER
                              ENDITER
                             ENDITER
                            ENDITER
                           ENDITER
                          ENDITER
                         ENDITER
                        ENDITER
                       ENDITER
                      ENDITER
                     ENDITER
                    ENDITER
                   ENDITER
                  ENDITER
                 ENDITER
                ENDITER
               ENDITER
              ENDITER
             ENDITER
            ENDITER
           ENDITER
       EPROC
       PROC OTHER
           SEQUENCE
               MOVE 1 TO WS-A
           ENDSEQ
       EPROC
