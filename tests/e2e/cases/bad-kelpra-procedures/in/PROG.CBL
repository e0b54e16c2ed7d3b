       IDENTIFICATION DIVISION.
       PROGRAM-ID. MANYPROC.
       ENVIRONMENT DIVISION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  WS-A                PIC 9 VALUE 1.
       PROCEDURE DIVISION.
       PROC P01
           SEQUENCE
               PERFORM P02
           ENDSEQ
       EPROC
       PROC P02
           SEQUENCE
               PERFORM P03
           ENDSEQ
       EPROC
       PROC P03
           SEQUENCE
               PERFORM P04
           ENDSEQ
       EPROC
       PROC P04
           SEQUENCE
               PERFORM P05
           ENDSEQ
       EPROC
       PROC P05
           SEQUENCE
               PERFORM P06
           ENDSEQ
       EPROC
       PROC P06
           SEQUENCE
               PERFORM P07
           ENDSEQ
       EPROC
       PROC P07
           SEQUENCE
               PERFORM P08
           ENDSEQ
       EPROC
       PROC P08
           SEQUENCE
               PERFORM P09
           ENDSEQ
       EPROC
       PROC P09
           SEQUENCE
               PERFORM P10
           ENDSEQ
       EPROC
       PROC P10
           SEQUENCE
               PERFORM P11
           ENDSEQ
       EPROC
       PROC P11
           SEQUENCE
               PERFORM P12
           ENDSEQ
       EPROC
       PROC P12
           SEQUENCE
               PERFORM P13
           ENDSEQ
       EPROC
       PROC P13
           SEQUENCE
               PERFORM P14
           ENDSEQ
       EPROC
       PROC P14
           SEQUENCE
               PERFORM P15
           ENDSEQ
       EPROC
       PROC P15
           SEQUENCE
               PERFORM P16
           ENDSEQ
       EPROC
       PROC P16
           SEQUENCE
               PERFORM P17
           ENDSEQ
       EPROC
       PROC P17
           SEQUENCE
               PERFORM P18
           ENDSEQ
       EPROC
       PROC P18
           SEQUENCE
               PERFORM P19
           ENDSEQ
       EPROC
       PROC P19
           SEQUENCE
               PERFORM P20
           ENDSEQ
       EPROC
       PROC P20
           SEQUENCE
               PERFORM P21
           ENDSEQ
       EPROC
       PROC P21
           SEQUENCE
               PERFORM P22
           ENDSEQ
       EPROC
       PROC P22
           SEQUENCE
               PERFORM P23
           ENDSEQ
       EPROC
       PROC P23
           SEQUENCE
               PERFORM P24
           ENDSEQ
       EPROC
       PROC P24
           SEQUENCE
               PERFORM P25
           ENDSEQ
       EPROC
       PROC P25
           SEQUENCE
               PERFORM P26
           ENDSEQ
       EPROC
       PROC P26
           SEQUENCE
               PERFORM P27
           ENDSEQ
       EPROC
       PROC P27
           SEQUENCE
               PERFORM P28
           ENDSEQ
       EPROC
       PROC P28
           SEQUENCE
               PERFORM P29
           ENDSEQ
       EPROC
       PROC P29
           SEQUENCE
               PERFORM P30
           ENDSEQ
       EPROC
       PROC P30
           SEQUENCE
               PERFORM P31
           ENDSEQ
       EPROC
       PROC P31
           SEQUENCE
               PERFORM P32
           ENDSEQ
       EPROC
       PROC P32
           SEQUENCE
               PERFORM P33
           ENDSEQ
       EPROC
       PROC P33
           SEQUENCE
               PERFORM P34
           ENDSEQ
       EPROC
       PROC P34
           SEQUENCE
               PERFORM P35
           ENDSEQ
       EPROC
       PROC P35
           SEQUENCE
               PERFORM P36
           ENDSEQ
       EPROC
       PROC P36
           SEQUENCE
               PERFORM P37
           ENDSEQ
       EPROC
       PROC P37
           SEQUENCE
               PERFORM P38
           ENDSEQ
       EPROC
       PROC P38
           SEQUENCE
               PERFORM P39
           ENDSEQ
       EPROC
       PROC P39
           SEQUENCE
               PERFORM P40
           ENDSEQ
       EPROC
       PROC P40
           SEQUENCE
               PERFORM P01
           ENDSEQ
       EPROC
