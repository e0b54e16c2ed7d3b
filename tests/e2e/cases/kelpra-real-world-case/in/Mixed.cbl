       Identification Division.
       Program-id. Cases.
       Environment Division.
       Data Division.
       Working-storage Section.
       01  Ws-flag Pic X Value 'N'.
       Procedure Division.
       Main-line Section.
       Main-para.
           Perform Init-para.
           If Ws-flag = 'Y'
               Go To End-para.
           Perform Work-sect.
           Stop Run.
       Init-para.
           Display 'Init: Go To Work-Sect.'.
       End-para.
           Stop Run.
       Work-sect Section.
       Work-para.
           Move 'Y' TO WS-FLAG.
