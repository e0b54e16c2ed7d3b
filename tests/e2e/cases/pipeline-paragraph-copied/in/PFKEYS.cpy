       KEYS-PARA.
           DISPLAY 'K'.
