       01  WS-REC.
           05  WS-A  PIC X.
